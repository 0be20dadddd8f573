#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

// Common holds the small stateless helpers the whole game uses on tiles, seats, stages
// and numbers. It is a namespace rather than a class so that each room can add the
// helpers it owns (picture names, delayed calls, ...) in its own header.
namespace Common {

/// The catalogue's `type` of every tile order (0 characters, 1 bamboo, 2 circles, 3 winds, 4 dragons).
inline constexpr int kPiTypeByOrder[kPiKinds] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    3, 3, 3, 3, 4, 4, 4,
};

/// The catalogue's `number` of every tile order.
inline constexpr int kPiNumberByOrder[kPiKinds] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9,  //
    1, 2, 3, 4, 5, 6, 7, 8, 9,  //
    1, 2, 3, 4, 5, 6, 7, 8, 9,  //
    1, 2, 3, 4, 1, 2, 3,
};

/// A tile made from its order alone, never red (the concealed-kan candidate needs one).
Structs::PiData makePi(int order);

/// How many tiles of each order the list holds; a tile of no order is left out.
PiCounts countOrders(const std::vector<Structs::PiData>& tiles);
/// The counted tiles of a seat: its concealed tiles and the first three of every meld
/// (a kan's fourth tile does not count towards the hand's shape).
PiCounts countedTiles(const Structs::PlayerData& player);

/// The tile set of "pi.json": four copies of every face, the first copy of each five red.
/// Loaded once and cached. A missing or malformed catalogue stops the program with one
/// message naming the file and the fault; no wall is ever built from a partial set.
std::vector<Structs::PiData> getAllPi();

/// The tile set made from the built-in tables above, as a correct catalogue gives it.
std::vector<Structs::PiData> builtInPi();
/// Makes getAllPi return builtInPi without reading the catalogue (for tools that must run
/// without the game's resources). Nothing changes once a tile set is loaded.
void useBuiltInPi();

/// Parses catalogue text. On a fault returns an empty set and writes what is wrong to *error.
/// The catalogue must list exactly the 34 faces, each once, with type and number matching
/// its order.
std::vector<Structs::PiData> parseAllPi(const std::string& text, std::string* error);

/// "wz", "sz", "pz", "kz", "sg" for type 0..4, the prefix of tile picture names; "" otherwise.
std::string getTypeString(int type);

/// A terminal or an honour.
constexpr bool isYaochu(int order) { return order >= kEast || order % 9 == 0 || order % 9 == 8; }
/// An honour (wind or dragon).
constexpr bool isJihai(int order) { return order >= kEast; }
/// A suit terminal (a one or a nine); false for every honour.
constexpr bool isRotohai(int order) { return order < kEast && (order % 9 == 0 || order % 9 == 8); }

/// The hand counts as closed: every meld is a concealed kan (or there is none).
bool isClosedHand(const std::vector<Structs::SquealData>& melds);

/// The first three entries are equal (a triplet). Needs at least three entries.
bool isMulti(const std::vector<int>& set);

/// Copies the first n ints of src into dst; nothing when n <= 0.
void copyIntArray(int* dst, const int* src, int n);
/// No entry among the first n is greater than 0.
bool isEmptyIntArray(const int* values, int n);

/// "あなた", "下家", "対面", "上家" for seats 0..3; "" otherwise.
std::string getPlayerName(Enums::PlayerPosition position);
/// "東" for East, "南" for any other value.
std::string getStageString(Enums::StageType stage);
/// The number with commas between groups of three digits: -1200 becomes "-1,200".
std::string getIntForStringWithComma(int value);

/// Appends entry unless an entry with the same wait type already holds every order of
/// its wait list and every order of its throw list.
void addUniqueValue(std::vector<Structs::TenpiData>& list, const Structs::TenpiData& entry);
/// The same, moving the entry into the list when it is appended.
void addUniqueValue(std::vector<Structs::TenpiData>& list, Structs::TenpiData&& entry);
/// Whether addUniqueValue would drop an entry of this wait type, wait tiles and throw
/// tiles (given as plain arrays, so a caller can ask before building the entry).
bool isCoveredValue(const std::vector<Structs::TenpiData>& list, Enums::WaitType waitType, const int* wait,
                    size_t waitCount, const int* throws, size_t throwCount);

}  // namespace Common
