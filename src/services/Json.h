#pragma once

#include <picojson.h>

#include <optional>
#include <string>
#include <string_view>

namespace services {

/// The deepest nesting of arrays and objects any JSON the game or its tools read may
/// have. Parsing recurses once per level, so a limit keeps a hostile file or line from
/// overflowing the stack.
inline constexpr int kMaxJsonDepth = 64;

/// What kind of fault a parse met, for readers that answer each kind in their own words.
enum class JsonFault { None, Syntax, TooDeep, TooLarge };

/// Parses text as exactly one JSON value, white space around it allowed. Never throws.
/// On a fault returns nullopt and puts a one-line reason in *error: a syntax error with
/// its line, nesting deeper than maxDepth, text after the value, or no memory left;
/// *fault, when given, says which.
/// A number beyond the range of a double reads as the largest double of its sign, so
/// the reader's own range check names the field ("seat": must be 0-3).
std::optional<picojson::value> parseJson(std::string_view text, std::string* error, int maxDepth = kMaxJsonDepth,
                                         JsonFault* fault = nullptr);

}  // namespace services
