#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "match/MatchScreens.h"

/// The match's screens from the floor above: the hand result, the score change, the draw
/// banner and the final standings (no header and no yaku list yet). logPath tells the
/// final standings where the match's log was saved ("" for none); it is asked when the
/// standings are made, after the match has saved its log.
std::unique_ptr<MatchScreens> makeGameScreens(std::function<std::filesystem::path()> logPath = {});
