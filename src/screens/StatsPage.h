#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Widgets.h"
#include "seat/PlayStats.h"

// The records screen's second page, 成績: the human's statistics from the saved match
// logs and the play records, as figures and two charts drawn from plain shapes.
namespace StatsPage {

/// The page as one scrolling list of viewSize, opened at its top: the basis of the
/// figures, the places as bars (named "rank-bar-1" .. "rank-bar-4", "rank-bars" around
/// them), the rates and averages each labelled per hand, per win, per deal-in or per
/// draw, the final points of the last matches as a line ("points-chart", its dots
/// "point-1" ..), the five most frequent yaku, and a footnote counting the logs that
/// could not be read.
engine::ScrollView* create(const PlayStats::Figures& figures, engine::Size viewSize);

/// "23.5%"; "—" for no figure.
std::string percent(std::optional<double> ratio);

}  // namespace StatsPage
