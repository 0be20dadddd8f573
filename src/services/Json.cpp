/*
 * Parses one JSON text into a picojson value while limiting how deep it may nest. parseJson gives
 * picojson's parser a BoundedContext, which the parser calls back for what it meets; the context
 * writes into the value it points to and makes an inner context for each array item or object
 * member. A flag shared by all these contexts records that the depth limit stopped the parse,
 * which lets parseJson tell that case from a syntax error.
 */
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

std::optional<picojson::value> parseJson(std::string_view text, std::string* error, int maxDepth, JsonFault* fault) {
    JsonFault ignored;
    if (fault == nullptr) fault = &ignored;
    *fault = JsonFault::None;
    picojson::value root;
    bool tooDeep = false;
    std::string syntax;
    // bad_alloc is caught ahead of its base std::exception, so running out of memory keeps its own
    // fault kind.
    try {
        BoundedContext context(&root, maxDepth, &tooDeep);
        const char* end = picojson::_parse(context, text.data(), text.data() + text.size(), &syntax);
        // The parser stops after one value, so the rest is checked here: "1 " is accepted, "1 2"
        // is not.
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
    // Must come before the syntax check, since a refused level also makes picojson report a syntax
    // error.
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
