#include "services/Json.h"

#include <cmath>
#include <exception>
#include <limits>
#include <new>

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
        BoundedContext inner(&o[key], depthLeft_, tooDeep_);
        return picojson::_parse(inner, in);
    }
    bool parse_object_stop() { return true; }

private:
    /// One level deeper; the contexts of the members below see the smaller budget.
    bool enter() {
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

/// Reads the plain JSON that this game writes (strings without escapes, whole numbers of
/// at most 15 digits) without picojson's character-by-character input and strtod, into
/// the same values. Anything else it leaves, by answering false, to picojson, which then
/// reads the whole text again and words any fault.
class PlainReader {
public:
    PlainReader(const char* at, const char* end) : at_(at), end_(end) {}

    bool value(picojson::value& out, int depthLeft) {
        skipSpace();
        if (at_ == end_) return false;
        switch (*at_) {
            case 'n': return literal("null") && (out = picojson::value(), true);
            case 't': return literal("true") && (out = picojson::value(true), true);
            case 'f': return literal("false") && (out = picojson::value(false), true);
            case '"':
                ++at_;
                out = picojson::value(picojson::string_type, false);
                return string(out.get<std::string>());
            case '[': return array(out, depthLeft);
            case '{': return object(out, depthLeft);
            default: return number(out);
        }
    }
    const char* at() const { return at_; }

private:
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
    bool string(std::string& out) {
        const char* from = at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.assign(from, at_);
                ++at_;
                return true;
            }
            if (c < ' ' || c == '\\') return false;
            ++at_;
        }
        return false;
    }
    bool number(picojson::value& out) {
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
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E' || *at_ == '+' || *at_ == '-')) return false;
        out = picojson::value(static_cast<double>(negative ? -n : n));
        return true;
    }
    bool array(picojson::value& out, int depthLeft) {
        if (depthLeft <= 0) return false;
        ++at_;
        out = picojson::value(picojson::array_type, false);
        picojson::array& a = out.get<picojson::array>();
        if (next(']')) return true;
        a.reserve(16);  // most lists are short: one allocation instead of a growth by doubling
        do {
            a.emplace_back();
            if (!value(a.back(), depthLeft - 1)) return false;
        } while (next(','));
        return next(']');
    }
    bool object(picojson::value& out, int depthLeft) {
        if (depthLeft <= 0) return false;
        ++at_;
        out = picojson::value(picojson::object_type, false);
        picojson::object& o = out.get<picojson::object>();
        if (next('}')) return true;
        std::string key;
        do {
            if (!next('"') || !string(key) || !next(':')) return false;
            if (!value(o[key], depthLeft - 1)) return false;  // a repeated key keeps its last value
        } while (next(','));
        return next('}');
    }

    const char* at_;
    const char* end_;
};

}  // namespace

std::optional<picojson::value> parseJson(std::string_view text, std::string* error, int maxDepth, JsonFault* fault) {
    JsonFault ignored;
    if (fault == nullptr) fault = &ignored;
    *fault = JsonFault::None;
    picojson::value root;
    try {
        PlainReader plain(text.data(), text.data() + text.size());
        if (plain.value(root, maxDepth)) {
            const char* end = plain.at();
            while (end != text.data() + text.size() && isSpace(*end)) ++end;
            if (end == text.data() + text.size()) return root;
        }
    } catch (const std::bad_alloc&) {
        // picojson tries again below and reports the text as too large.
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

}  // namespace services
