#pragma once

#include <picojson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class JsonDocument;

/// One value of a JsonDocument: a small handle, copied freely, valid while its document
/// lives. A default handle is null (an empty list to size() and operator[]).
class JsonValue {
public:
    JsonValue() = default;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::True || kind() == Kind::False; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool boolean() const { return kind() == Kind::True; }
    double number() const;          ///< 0 for a value that is no number
    std::string_view text() const;  ///< "" for a value that is no string
    /// The items of a list; 0 for anything else.
    std::size_t size() const;
    /// A list's item i (i < size()).
    JsonValue operator[](std::size_t i) const;
    /// An object's member of that name (the last one of a repeated name); nullopt when
    /// there is none or this is no object.
    std::optional<JsonValue> member(std::string_view name) const;
    /// The value as picojson holds it.
    picojson::value tree() const;
    /// The value written as picojson writes it.
    std::string serialize() const { return tree().serialize(); }

private:
    friend class JsonDocument;
    enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };
    JsonValue(const JsonDocument* document, std::uint32_t at) : document_(document), at_(at) {}
    Kind kind() const;
    const JsonDocument* document_ = nullptr;
    std::uint32_t at_ = 0;
};

/// A whole JSON text read into one flat list of values, with no allocation a value, for
/// readers that walk a large text once. It reads exactly what parseJson reads, into the
/// same values; strings may point into the text read, which must outlive the document.
class JsonDocument {
public:
    JsonValue root() const { return JsonValue(this, 0); }

private:
    friend class JsonValue;
    friend class JsonDocumentBuilder;
    using Kind = JsonValue::Kind;
    struct Node {
        Kind kind = Kind::Null;
        std::uint32_t first = 0;  ///< a list's first item (an object's first name) in items_
        std::uint32_t count = 0;  ///< its items (an object's members)
        double number = 0;
        std::string_view text;
    };
    std::vector<Node> nodes_;           ///< the root first
    std::vector<std::uint32_t> items_;  ///< node indices: a list's items, an object's names and values in turn
    std::vector<std::unique_ptr<std::string>> owned_;  ///< strings the text did not hold as they read
};

/// Reads text as parseJson does (the same values, the same faults and messages), into a
/// flat document. Never throws.
inline JsonValue::Kind JsonValue::kind() const { return document_ ? document_->nodes_[at_].kind : Kind::Null; }
inline double JsonValue::number() const { return isNumber() ? document_->nodes_[at_].number : 0; }
inline std::string_view JsonValue::text() const { return isString() ? document_->nodes_[at_].text : std::string_view(); }
inline std::size_t JsonValue::size() const { return isArray() ? document_->nodes_[at_].count : 0; }
inline JsonValue JsonValue::operator[](std::size_t i) const {
    return JsonValue(document_, document_->items_[document_->nodes_[at_].first + i]);
}

std::optional<JsonDocument> readJsonDocument(std::string_view text, std::string* error, int maxDepth = kMaxJsonDepth,
                                             JsonFault* fault = nullptr);

}  // namespace services
