#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/Structs.h"

// Hand notation: digits followed by their suit letter, "123m406p789s1122z".
// m = characters (orders 0-8), s = bamboo (9-17), p = circles (18-26),
// z = honours 1z-7z = East, South, West, North, White, Green, Red (27-33);
// 0m, 0s and 0p are the red fives. Tests, benchmarks and the mahjong-hand tool share it.
namespace HandNotation {

/// The tiles of the text in the order written, or nullopt with a message in *error.
/// Checks only the notation itself, not how many copies of a face there are.
std::optional<std::vector<Structs::PiData>> parse(const std::string& text, std::string* error);

/// The tile orders of the text (red fives as plain fives), or nullopt as for parse.
std::optional<std::vector<int>> parseOrders(const std::string& text, std::string* error);

/// One tile as "1m".."9m", "1s".."9s", "1p".."9p", "1z".."7z"; "0m", "0s", "0p" for red fives.
std::string name(const Structs::PiData& pi);
/// A tile order as "1m".."7z".
std::string nameOfOrder(int order);
/// A whole list of tiles, each named in turn ("1m2m3m").
std::string names(const std::vector<Structs::PiData>& tiles);

/// Test shorthand: parses text that is known to be valid; aborts on a typo.
std::vector<Structs::PiData> tiles(const std::string& text);
/// Test shorthand: the counts of text that is known to be valid.
PiCounts counts(const std::string& text);

}  // namespace HandNotation
