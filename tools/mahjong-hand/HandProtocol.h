#pragma once

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "records/Structs.h"

// The line protocol of `mahjong-hand analyse`: one JSON object in, one JSON object out.
// Every line is checked in full before the table state is touched, and the table state
// is set from scratch for every line, so nothing of one line reaches the next.
namespace mahjong_hand {

/// The longest input line, in bytes without its newline: 64 KB.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

/// Reads the next line of in into *line, without its newline. Of a line longer than
/// kMaxLineBytes only the first kMaxLineBytes + 1 bytes are kept (enough for
/// handleLine to refuse it) and the rest, up to its newline, is skipped, so no line
/// takes more memory than the limit. A last line without a newline counts. False at
/// the end of the input.
bool readLine(std::streambuf& in, std::string* line);

/// One checked input line.
struct Request {
    Structs::PlayerData player;  ///< hand, melds, seat, flags and the stored waits
    bool tsumo = false;
    bool wallEmpty = false;
    std::vector<Structs::PiData> dora;  ///< at most five indicators
    std::vector<Structs::PiData> ura;   ///< at most five indicators
    int rinshanCount = 0;               ///< 0..4
    Enums::PlayerPosition lead = Enums::Self;
    int honba = 0;
    int sticks = 0;
    std::optional<Enums::PlayerPosition> discarder;
};

/// Parses and checks one line. On a fault returns nullopt and says what is wrong,
/// naming the field, in *error. A line over kMaxLineBytes, or nesting arrays and
/// objects deeper than 64 levels, is refused before it is read further.
std::optional<Request> parseRequest(const std::string& line, std::string* error);

/// Sets every part of the table state the analysis reads from the request.
void applyTable(const Request& request);

/// The answer line for an analysed hand (no newline).
std::string formatAnswer(const Request& request, const Structs::PiStateData& state);

/// The answer line for a faulty input line (no newline).
std::string formatError(const std::string& message);

/// What handleLine did with one line.
struct LineResult {
    std::string output;             ///< the answer line, without newline
    bool analysed = false;          ///< the line was a hand and was analysed
    double analysisSeconds = 0.0;   ///< time spent in the analysis alone
};

/// Parses, checks, analyses and answers one line. Never throws and never aborts.
LineResult handleLine(const std::string& line);

/// Sets the table state up on the built-in tile tables, so the tool runs without the
/// game's resource files (and a broken "pi.json" cannot stop it). Call once before the
/// first line. Always true; error is kept for callers that report a failure.
bool prepareTableState(std::string* error);

/// The name of a yaku value as written in the answer ("MenzenTsumo"); "" outside 0..43.
const char* roleName(Enums::Role role);

}  // namespace mahjong_hand
