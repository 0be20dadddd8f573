#include "services/Json.h"

#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace services {

namespace {

/// picojson's own context bounds the depth of arrays but lets objects nest without end;
/// this one counts every array and object level alike.
class BoundedContext {
public:
    BoundedContext(picojson::value* out, int depthLeft, bool* tooDeep)
        : out_(out), depthLeft_(depthLeft), tooDeep_(tooDeep) {}
    BoundedContext(const BoundedContext&) = delete;
    BoundedContext& operator=(const BoundedContext&) = delete;

    bool set_null() {
        *out_ = picojson::value();
        return true;
    }
    bool set_bool(bool b) {
        *out_ = picojson::value(b);
        return true;
    }
    bool set_number(double f) {
        // picojson throws on an infinite value; saturate instead.
        if (!std::isfinite(f)) f = std::copysign(std::numeric_limits<double>::max(), f);
        *out_ = picojson::value(f);
        return true;
    }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        *out_ = picojson::value(picojson::string_type, false);
        // The text is built in place, inside the output value.
        return picojson::_parse_string(out_->get<std::string>(), in);
    }
    bool parse_array_start() {
        if (!enter()) return false;
        *out_ = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, size_t) {
        picojson::array& a = out_->get<picojson::array>();
        a.emplace_back();
        // The pointer to the new item stays valid while it is parsed, because this array grows
        // again only for the next item.
        BoundedContext inner(&a.back(), depthLeft_, tooDeep_);
        return picojson::_parse(inner, in);
    }
    bool parse_array_stop(size_t) { return true; }
    bool parse_object_start() {
        if (!enter()) return false;
        *out_ = picojson::value(picojson::object_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
        picojson::object& o = out_->get<picojson::object>();
        // A repeated key reaches the same member again, so its last value wins.
        BoundedContext inner(&o[key], depthLeft_, tooDeep_);
        return picojson::_parse(inner, in);
    }
    bool parse_object_stop() { return true; }

private:
    /// One level deeper; the contexts of the members below see the smaller budget.
    bool enter() {
        // With a budget of 2, "[[1]]" passes: the brackets use it up and the number needs none.
        // "[[[1]]]" stops at the third bracket. Inner contexts copy the budget, so siblings do not
        // use up each other's.
        if (depthLeft_ <= 0) {
            *tooDeep_ = true;
            return false;
        }
        --depthLeft_;
        return true;
    }

    picojson::value* out_;
    int depthLeft_;
    bool* tooDeep_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

/// Builds a JsonDocument: from the plain JSON that this game writes (strings without
/// escapes, whole numbers of at most 15 digits) without picojson's character-by-character
/// input and strtod, or from a value picojson read.
class JsonDocumentBuilder {
public:
    using Kind = JsonDocument::Kind;
    using Node = JsonDocument::Node;

    explicit JsonDocumentBuilder(JsonDocument& document) : document_(document) {}

    /// Room for a text of that many characters: about one value for every three
    /// characters of the text this game writes.
    void reserve(std::size_t characters) {
        nodes().reserve(characters / 3 + 1);
        document_.items_.reserve(characters / 3 + 1);
    }

    /// Reads one value from at on; false on anything that is not plain (which the
    /// caller then leaves to picojson, which reads the whole text again and words any fault).
    bool plain(const char*& at, const char* end, int depthLeft) {
        at_ = at;
        end_ = end;
        const bool read = value(depthLeft);
        at = at_;
        return read;
    }

    /// Adds a value picojson read, with everything below it; its index.
    std::uint32_t add(const picojson::value& v) {
        const std::uint32_t at = node(Kind::Null);
        if (v.is<bool>()) {
            nodes()[at].kind = v.get<bool>() ? Kind::True : Kind::False;
        } else if (v.is<double>()) {
            nodes()[at].kind = Kind::Number;
            nodes()[at].number = v.get<double>();
        } else if (v.is<std::string>()) {
            nodes()[at].kind = Kind::String;
            nodes()[at].text = own(v.get<std::string>());
        } else if (v.is<picojson::array>()) {
            std::vector<std::uint32_t> items;
            for (const auto& item : v.get<picojson::array>()) items.push_back(add(item));
            closeWith(at, Kind::Array, items, items.size());
        } else if (v.is<picojson::object>()) {
            std::vector<std::uint32_t> items;
            for (const auto& [name, member] : v.get<picojson::object>()) {
                const std::uint32_t key = node(Kind::String);
                nodes()[key].text = own(name);
                items.push_back(key);
                items.push_back(add(member));
            }
            closeWith(at, Kind::Object, items, items.size() / 2);
        }
        return at;
    }

private:
    std::vector<Node>& nodes() { return document_.nodes_; }
    std::uint32_t node(Kind kind) {
        nodes().push_back(Node{kind, 0, 0, 0, {}});
        return static_cast<std::uint32_t>(nodes().size() - 1);
    }
    std::string_view own(const std::string& text) {
        document_.owned_.push_back(std::make_unique<std::string>(text));
        return *document_.owned_.back();
    }
    void closeWith(std::uint32_t at, Kind kind, const std::vector<std::uint32_t>& items, std::size_t count) {
        Node& n = nodes()[at];
        n.kind = kind;
        n.first = static_cast<std::uint32_t>(document_.items_.size());
        n.count = static_cast<std::uint32_t>(count);
        document_.items_.insert(document_.items_.end(), items.begin(), items.end());
    }

    bool value(int depthLeft) {
        skipSpace();
        if (at_ == end_) return false;
        switch (*at_) {
            case 'n': return literal("null") && (node(Kind::Null), true);
            case 't': return literal("true") && (node(Kind::True), true);
            case 'f': return literal("false") && (node(Kind::False), true);
            case '"': {
                ++at_;
                const std::uint32_t at = node(Kind::String);
                return string(nodes()[at].text);
            }
            case '[': return array(depthLeft);
            case '{': return object(depthLeft);
            default: return number();
        }
    }
    void skipSpace() {
        while (at_ != end_ && isSpace(*at_)) ++at_;
    }
    bool next(char c) {
        skipSpace();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    /// After the opening quote, up to and past the closing one.
    bool string(std::string_view& out) {
        const char* from = at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out = std::string_view(from, static_cast<std::size_t>(at_ - from));
                ++at_;
                return true;
            }
            if (c < ' ' || c == '\\') return false;
            ++at_;
        }
        return false;
    }
    bool number() {
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) ++at_;
        long long n = 0;
        int digits = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            if (++digits > 15) return false;
            n = 10 * n + (*at_ - '0');
            ++at_;
        }
        if (digits == 0 || (negative && n == 0)) return false;  // -0 is left to strtod's signed zero
        if (at_ != end_ && (*at_ == '.' || (*at_ | 0x20) == 'e' || *at_ == '+' || *at_ == '-')) return false;
        nodes().push_back(Node{Kind::Number, 0, 0, static_cast<double>(negative ? -n : n), {}});
        return true;
    }
    /// The items read since mark, moved from the pending list to the document's items.
    void close(std::uint32_t at, Kind kind, std::size_t mark, std::size_t count) {
        Node& n = nodes()[at];
        n.kind = kind;
        n.first = static_cast<std::uint32_t>(document_.items_.size());
        n.count = static_cast<std::uint32_t>(count);
        document_.items_.insert(document_.items_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(mark),
                                pending_.end());
        pending_.resize(mark);
    }
    bool array(int depthLeft) {
        if (depthLeft <= 0) return false;
        ++at_;
        const std::uint32_t at = node(Kind::Array);
        const std::size_t mark = pending_.size();
        if (!next(']')) {
            do {
                pending_.push_back(static_cast<std::uint32_t>(nodes().size()));
                if (!value(depthLeft - 1)) return false;
            } while (next(','));
            if (!next(']')) return false;
        }
        close(at, Kind::Array, mark, pending_.size() - mark);
        return true;
    }
    bool object(int depthLeft) {
        if (depthLeft <= 0) return false;
        ++at_;
        const std::uint32_t at = node(Kind::Object);
        const std::size_t mark = pending_.size();
        if (!next('}')) {
            do {
                if (!next('"')) return false;
                const std::uint32_t key = node(Kind::String);
                pending_.push_back(key);
                if (!string(nodes()[key].text) || !next(':')) return false;
                pending_.push_back(static_cast<std::uint32_t>(nodes().size()));
                if (!value(depthLeft - 1)) return false;
            } while (next(','));
            if (!next('}')) return false;
        }
        close(at, Kind::Object, mark, (pending_.size() - mark) / 2);
        return true;
    }

    JsonDocument& document_;
    std::vector<std::uint32_t> pending_;  ///< the items of the lists and objects being read
    const char* at_ = nullptr;
    const char* end_ = nullptr;
};

namespace {

/// The text read as plain JSON, whole, white space around it allowed; nullopt for any
/// text that is not plain (or no memory for it).
std::optional<JsonDocument> readPlain(std::string_view text, int maxDepth) {
    try {
        JsonDocument document;
        JsonDocumentBuilder builder(document);
        builder.reserve(text.size());
        const char* at = text.data();
        const char* end = text.data() + text.size();
        if (!builder.plain(at, end, maxDepth)) return std::nullopt;
        while (at != end && isSpace(*at)) ++at;
        if (at != end) return std::nullopt;
        return document;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // picojson tries again and reports the text as too large
    }
}

}  // namespace

std::optional<picojson::value> parseJson(std::string_view text, std::string* error, int maxDepth, JsonFault* fault) {
    JsonFault ignored;
    if (fault == nullptr) fault = &ignored;
    *fault = JsonFault::None;
    picojson::value root;
    if (const auto plain = readPlain(text, maxDepth)) {
        try {
            return plain->root().tree();
        } catch (const std::bad_alloc&) {
            // picojson tries again below and reports the text as too large.
        }
    }
    bool tooDeep = false;
    std::string syntax;
    try {
        BoundedContext context(&root, maxDepth, &tooDeep);
        const char* end = picojson::_parse(context, text.data(), text.data() + text.size(), &syntax);
        if (syntax.empty()) {
            while (end != text.data() + text.size() && isSpace(*end)) ++end;
            if (end != text.data() + text.size()) syntax = "text after the JSON value";
        }
    } catch (const std::bad_alloc&) {
        *fault = JsonFault::TooLarge;
        *error = "too large to read (out of memory)";
        return std::nullopt;
    } catch (const std::exception& e) {
        *fault = JsonFault::Syntax;
        *error = std::string("cannot be read: ") + e.what();
        return std::nullopt;
    }
    if (tooDeep) {
        *fault = JsonFault::TooDeep;
        *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    if (!syntax.empty()) {
        *fault = JsonFault::Syntax;
        // picojson quotes the rest of the line after a fault; a few words of it are enough.
        constexpr size_t kShown = 80;
        *error = syntax.size() > kShown ? syntax.substr(0, kShown) + "..." : syntax;
        return std::nullopt;
    }
    return root;
}

// --- The flat document -------------------------------------------------------------------

std::optional<JsonDocument> readJsonDocument(std::string_view text, std::string* error, int maxDepth, JsonFault* fault) {
    JsonFault ignored;
    if (fault == nullptr) fault = &ignored;
    *fault = JsonFault::None;
    if (auto plain = readPlain(text, maxDepth)) return plain;
    const std::optional<picojson::value> read = parseJson(text, error, maxDepth, fault);
    if (!read) return std::nullopt;
    try {
        JsonDocument document;
        JsonDocumentBuilder(document).add(*read);
        return document;
    } catch (const std::bad_alloc&) {
        *fault = JsonFault::TooLarge;
        *error = "too large to read (out of memory)";
        return std::nullopt;
    }
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    if (!isObject()) return std::nullopt;
    const auto& n = document_->nodes_[at_];
    std::optional<JsonValue> found;
    for (std::uint32_t m = 0; m < n.count; ++m) {
        const std::uint32_t key = document_->items_[n.first + 2 * m];
        if (document_->nodes_[key].text == name) found = JsonValue(document_, document_->items_[n.first + 2 * m + 1]);
    }
    return found;
}

picojson::value JsonValue::tree() const {
    if (!document_) return picojson::value();
    const auto& n = document_->nodes_[at_];
    switch (n.kind) {
        case JsonDocument::Kind::Null: return picojson::value();
        case JsonDocument::Kind::False: return picojson::value(false);
        case JsonDocument::Kind::True: return picojson::value(true);
        case JsonDocument::Kind::Number: return picojson::value(n.number);
        case JsonDocument::Kind::String: return picojson::value(std::string(n.text));
        case JsonDocument::Kind::Array: {
            picojson::value out(picojson::array_type, false);
            picojson::array& items = out.get<picojson::array>();
            items.reserve(n.count);
            for (std::uint32_t i = 0; i < n.count; ++i) items.push_back(JsonValue(document_, document_->items_[n.first + i]).tree());
            return out;
        }
        case JsonDocument::Kind::Object: {
            picojson::value out(picojson::object_type, false);
            picojson::object& members = out.get<picojson::object>();
            for (std::uint32_t m = 0; m < n.count; ++m) {
                const std::string_view key = document_->nodes_[document_->items_[n.first + 2 * m]].text;
                members[std::string(key)] = JsonValue(document_, document_->items_[n.first + 2 * m + 1]).tree();
            }
            return out;
        }
    }
    return picojson::value();
}

}  // namespace services
