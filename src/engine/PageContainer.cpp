#include "engine/PageContainer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "engine/Label.h"
#include "engine/Texture.h"
#include "services/Files.h"
#include "services/Log.h"

namespace engine::detail {

namespace fs = std::filesystem;

// The object behind a litehtml font handle. It keeps what is needed to open the same face again at
// another pixel size. The layout pointer is borrowed from the PageFonts cache, so dropping a Font
// must not close it.
struct PageContainer::Font {
    std::string path;
    int face = 0;    // the face in a font collection
    int size = 16;   // CSS pixels
    int style = 0;   // TTF_STYLE_* bits
    TTF_Font* layout = nullptr;  // opened at the CSS size, for measuring
};

namespace {

// --- Fonts ------------------------------------------------------------------------------

enum class Family { Sans, Serif, Mono };

// Strips spaces and quotes from both ends in any mix and leaves inner ones, so ' "Yu Gothic" '
// becomes 'yu gothic'. The lambda takes unsigned char because std::isspace is undefined for
// negative values, which UTF-8 bytes may be as plain char.
std::string lowerTrimmed(std::string s) {
    auto notSpaceOrQuote = [](unsigned char c) { return !std::isspace(c) && c != '"' && c != '\''; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpaceOrQuote));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpaceOrQuote).base(), s.end());
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The installed families a page may name, by the lower-case names pages use for them.
bool familyOf(const std::string& name, Family& out) {
    // Names are compared exactly with the output of lowerTrimmed, so an entry with a capital
    // letter or a quote would never match.
    static const std::pair<const char*, Family> known[] = {
        {"sans-serif", Family::Sans}, {"system-ui", Family::Sans}, {"noto sans cjk jp", Family::Sans},
        {"noto sans jp", Family::Sans}, {"noto sans", Family::Sans}, {"hiragino kaku gothic pron", Family::Sans},
        {"hiragino sans", Family::Sans}, {"meiryo", Family::Sans}, {"yu gothic", Family::Sans},
        {"arial", Family::Sans}, {"helvetica", Family::Sans}, {"-apple-system", Family::Sans},
        {"serif", Family::Serif}, {"noto serif cjk jp", Family::Serif}, {"noto serif jp", Family::Serif},
        {"noto serif", Family::Serif}, {"hiragino mincho pron", Family::Serif}, {"yu mincho", Family::Serif},
        {"times new roman", Family::Serif}, {"times", Family::Serif},
        {"monospace", Family::Mono}, {"courier new", Family::Mono}, {"courier", Family::Mono},
        {"noto sans mono cjk jp", Family::Mono},
    };
    for (const auto& [known_name, family] : known) {
        if (name == known_name) {
            out = family;
            return true;
        }
    }
    return false;
}

struct FontFile {
    std::string path;  // empty: none found
    int face = 0;
};

FontFile firstExisting(std::initializer_list<const char*> candidates, int face = 0) {
    for (const char* c : candidates) {
        // The error_code overload makes a path that cannot be examined count as absent instead of
        // throwing. The order of the candidates is the order of preference.
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return {c, face};
    }
    return {};
}

// The installed font for a family and weight, from fonts-noto-cjk: in its collections
// face 0 is the Japanese face and face 5 the Japanese monospaced one.
FontFile installedFont(Family family, bool bold) {
    // Serif and Mono may return an empty path, which fontFor takes as a sign to try something
    // else. Mono shares the Sans collections and differs in the face number.
    switch (family) {
        case Family::Serif:
            return bold ? firstExisting({"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"})
                        : firstExisting({"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"});
        case Family::Mono:
            return bold ? firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}, 5)
                        : firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}, 5);
        case Family::Sans:
            break;
    }
    return bold ? firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                 "/usr/share/fonts/truetype/noto/NotoSansCJK-Bold.ttc"})
                : firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                 "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
                                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc"});
}

// Walks the page's font-family list in order: a family installed with fonts-noto-cjk
// (or a usual name standing for one, "sans-serif", "Meiryo"), else a font file the
// resources or the game's font fallbacks know by that name. A list of unknown names
// ends at the Japanese sans face. syntheticBold is set when the font found has no bold
// of its own.
FontFile fontFor(const std::string& familyList, bool bold, bool& syntheticBold) {
    syntheticBold = false;
    std::size_t start = 0;
    // With no comma left, comma becomes the list's size and start ends one past it, which stops
    // the loop. For "Foo, serif" (10 characters) start goes 0, 4, 11. An empty list makes one
    // pass, finds an empty name and falls through to the defaults.
    while (start <= familyList.size()) {
        const std::size_t comma = std::min(familyList.find(',', start), familyList.size());
        const std::string raw = familyList.substr(start, comma - start);
        start = comma + 1;
        const std::string name = lowerTrimmed(raw);
        if (name.empty()) continue;
        Family family;
        if (familyOf(name, family)) {
            if (FontFile f = installedFont(family, bold); !f.path.empty()) return f;
            // The regular file stands in for a missing bold one, and the flag makes create_font
            // ask SDL_ttf to thicken it.
            if (FontFile f = installedFont(family, false); !f.path.empty()) {
                syntheticBold = bold;
                return f;
            }
            // A known family without an installed file passes the turn to the page's next name; it
            // is not looked up as a resource.
            continue;
        }
        // The lookup starts again from the raw text because name has been lower-cased, and the
        // file search should see the page's own spelling.
        std::string unquoted = raw;
        unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '"'), unquoted.end());
        unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '\''), unquoted.end());
        const auto first = unquoted.find_first_not_of(" \t");
        const auto last = unquoted.find_last_not_of(" \t");
        if (first == std::string::npos) continue;
        if (auto found = services::Files::shared().fullPathFor(unquoted.substr(first, last - first + 1))) {
            // A file found by name is taken to be a regular face, so a bold request is always
            // synthesised for it.
            syntheticBold = bold;
            return {found->string(), 0};
        }
    }
    // Reached when no name in the list gave a file. The flag is raised after this test, so an
    // installed bold face is not thickened a second time.
    if (FontFile f = installedFont(Family::Sans, bold); !f.path.empty()) return f;
    syntheticBold = bold;
    return {systemFontPath(), 0};
}

// --- Text breaking ----------------------------------------------------------------------

bool isCjk(char32_t c) {
    // The first range takes in kana and the marks 、。「」 as well as kanji, and U+FF00 onwards adds
    // the full-width forms. Hangul syllables lie outside these ranges, so Korean text breaks at
    // spaces.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Japanese line breaking keeps these off the start of a line...
bool noBreakBefore(char32_t c) {
    static const char32_t chars[] = {U'、', U'。', U'，', U'．', U'：', U'；', U'？', U'！', U'）', U'」',
                                     U'』', U'】', U'〕', U'〉', U'》', U'］', U'｝', U'ー', U'々', U'ぁ',
                                     U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ',
                                     U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ',
                                     U'ヶ', U'・', U'〜', U'％', U',', U'.', U')', U'!', U'?', U'%', U':', U';'};
    return std::find(std::begin(chars), std::end(chars), c) != std::end(chars);
}

// ...and these off its end.
bool noBreakAfter(char32_t c) {
    static const char32_t chars[] = {U'（', U'「', U'『', U'【', U'〔', U'〈', U'《', U'［', U'｛', U'(', U'＄', U'￥'};
    return std::find(std::begin(chars), std::end(chars), c) != std::end(chars);
}

// Decodes one UTF-8 sequence at s[i], advancing i; a broken byte reads as U+FFFD.
char32_t nextCodepoint(const char* s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of bytes that follow: 0xE3 shifted right by 4 is 0xE, so two
    // follow. A stray continuation byte such as 0x81 matches no pattern and gives -1.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits; each following byte then adds six. For あ (E3 81 82) c
    // goes 0x3, 0xC1, 0x3042.
    char32_t c = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        const auto b = static_cast<unsigned char>(s[j]);
        // The terminating zero is not a continuation byte either, so a sequence cut off by the end
        // of the text stops there and is not read past. i is left on the offending byte, which is
        // then decoded afresh.
        if ((b & 0xC0) != 0x80) {
            i = j;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i = j;
    return c;
}

// --- Pixels -----------------------------------------------------------------------------

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    // Boxes that do not overlap give an empty rectangle, which works as a clip that lets nothing
    // through.
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return {0, 0, 0, 0};
    return out;
}

// Source-over onto an ARGB8888 surface, inside its clip rectangle.
void blendFill(SDL_Surface* s, SDL_Rect r, litehtml::web_color c) {
    // The loop below writes pixels directly, so SDL does no clipping for it. SDL keeps clip_rect
    // within the surface, so this step also keeps the row and column indices inside the pixel
    // buffer.
    r = intersect(r, s->clip_rect);
    if (r.w <= 0 || r.h <= 0 || c.alpha == 0) return;
    if (c.alpha == 255) {
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.red, c.green, c.blue, 255));
        return;
    }
    const std::uint32_t a = c.alpha;
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = r.x; x < r.x + r.w; ++x) {
            const std::uint32_t d = row[x];
            const std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Colours are stored unmultiplied, hence the division by oa. Black at alpha 128 over
            // opaque white gives keep 127, oa 255 and a red of 255 * 127 / 255 = 127. Over a fully
            // transparent pixel keep is 0, so the colour goes in unchanged with alpha 128.
            const std::uint32_t keep = da * (255 - a) / 255;  // what shows through, 0..255
            const std::uint32_t oa = a + keep;
            if (oa == 0) continue;
            const std::uint32_t orr = (c.red * a + dr * keep) / oa;
            const std::uint32_t og = (c.green * a + dg * keep) / oa;
            const std::uint32_t ob = (c.blue * a + db * keep) / oa;
            row[x] = (oa << 24) | (orr << 16) | (og << 8) | ob;
        }
    }
}

// Rounds to the nearest pixel with halves away from zero: 3 at scale 1.5 is 4.5 and becomes 5.
int scaled(float v, float scale) { return static_cast<int>(std::lround(v * scale)); }

// Open fonts by (file, face, pixel size, style), kept for every page of the process:
// opening a CJK collection reads much of a 20 MB file, and a panel's page is loaded
// each time the panel opens. A font that failed to open is remembered as null.
class PageFonts {
public:
    ~PageFonts() {
        for (auto& [key, font] : fonts_) {
            if (font != nullptr) TTF_CloseFont(font);
        }
    }
    TTF_Font* get(const std::string& path, int face, int pixelSize, int style) {
        const auto key = std::make_tuple(path, face, pixelSize, style);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        std::string why;
        TTF_Font* font = openFontFile(path, pixelSize, face, &why);
        if (font == nullptr) {
            // A broken file: the system's Japanese font stands in, said once.
            const std::string standIn = systemFontPath();
            std::string standInWhy;
            if (!standIn.empty() && standIn != path) font = openFontFile(standIn, pixelSize, 0, &standInWhy);
            reportBrokenFont(path, why, font != nullptr ? standIn : "");
        }
        if (font != nullptr) {
            TTF_SetFontStyle(font, style);
            // Subpixel positions: a run drawn at twice the size is twice as wide, so the
            // picture drawn at the output's scale matches the layout measured in CSS pixels.
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
        }
        fonts_[key] = font;
        return font;
    }

private:
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts_;
};

// Built on first use and destroyed at process exit, which closes the fonts. Nothing is evicted
// before that, so a TTF_Font pointer taken from it may be kept, as Font::layout does.
PageFonts& pageFonts() {
    static PageFonts fonts;
    return fonts;
}

}  // namespace

// --- PageContainer ----------------------------------------------------------------------

PageContainer::PageContainer(fs::path baseFolder) : base_(std::move(baseFolder)) {}

PageContainer::~PageContainer() {
    // Pictures that failed to load are stored as null, which SDL_FreeSurface accepts.
    for (auto& [path, surface] : images_) SDL_FreeSurface(surface);
}

// The target is borrowed. scale is device pixels per CSS pixel, and top is the device row of the
// page that lands on the target's first row: with top 600, page row 600 is drawn at row 0.
// Emptying the stack before applyClip opens the whole surface, whatever clip an earlier paint
// left.
void PageContainer::beginPaint(SDL_Surface* target, float scale, int top) {
    target_ = target;
    scale_ = scale;
    top_ = top;
    clips_.clear();
    applyClip();
}

// Dropping the pointer turns later drawing calls into no-ops, so the caller may free the surface
// after this.
void PageContainer::endPaint() {
    target_ = nullptr;
    clips_.clear();
}

TTF_Font* PageContainer::openFont(const Font& wanted, int pixelSize) {
    if (wanted.path.empty()) return nullptr;
    // Starts SDL_ttf on first need. If that fails null comes back, nothing is cached, and the next
    // call tries again.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
    return pageFonts().get(wanted.path, wanted.face, std::max(1, pixelSize), wanted.style);
}

// The same face at the painting size: a 16 px font at scale 1.5 is opened at 24. Repeated runs
// find it in the cache.
TTF_Font* PageContainer::drawingFont(const Font& font) {
    return openFont(font, scaled(static_cast<float>(font.size), scale_));
}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    auto font = std::make_unique<Font>();
    bool syntheticBold = false;
    // Two weights are told apart: 500 gives the regular face and 600 the bold one.
    const FontFile file = fontFor(faceName != nullptr ? faceName : "", weight >= 600, syntheticBold);
    font->path = file.path;
    font->face = file.face;
    font->size = std::max(1, size);
    if (syntheticBold) font->style |= TTF_STYLE_BOLD;
    if (italic == litehtml::fontStyleItalic) font->style |= TTF_STYLE_ITALIC;
    if ((decoration & litehtml::font_decoration_underline) != 0) font->style |= TTF_STYLE_UNDERLINE;
    if ((decoration & litehtml::font_decoration_linethrough) != 0) font->style |= TTF_STYLE_STRIKETHROUGH;
    // This may be null. The font then still gets a handle, but text_width reports 0 for it and the
    // metrics are estimated below.
    font->layout = openFont(*font, font->size);
    if (fm != nullptr) {
        if (font->layout != nullptr) {
            fm->ascent = TTF_FontAscent(font->layout);
            // SDL_ttf gives the descent as a negative offset from the baseline, while litehtml
            // expects a positive distance, so -4 is passed on as 4.
            fm->descent = -TTF_FontDescent(font->layout);
            fm->height = TTF_FontHeight(font->layout);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            // maxy is the top of the glyph above the baseline, which for 'x' is the x-height. Half
            // the size stands in when the face has no such glyph.
            fm->x_height = TTF_GlyphMetrics32(font->layout, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0
                               ? maxy
                               : font->size / 2;
        } else {
            // Rough proportions that keep lines from collapsing when no font could be opened: size
            // 16 gives ascent 12, descent 3, height 16 and x-height 8.
            fm->ascent = font->size * 4 / 5;
            fm->descent = font->size / 5;
            fm->height = font->size;
            fm->x_height = font->size / 2;
        }
        fm->draw_spaces = false;
    }
    // The handle is the Font's address. Holding it through unique_ptr keeps that address fixed
    // when the vector grows; storing Font by value would leave litehtml with dangling handles.
    fontHandles_.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(fontHandles_.back().get());
}

// Frees the description alone. The TTF_Font stays in the cache, where other handles may be using
// it. An unknown handle removes nothing.
void PageContainer::delete_font(litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<Font*>(hFont);
    std::erase_if(fontHandles_, [font](const std::unique_ptr<Font>& f) { return f.get() == font; });
}

// Measures with the layout font whatever scale_ is, so painting at another scale cannot move the
// line breaks. Null or empty text, or a font that did not open, has width 0.
int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    const auto* font = reinterpret_cast<const Font*>(hFont);
    if (font == nullptr || font->layout == nullptr || text == nullptr || *text == '\0') return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font->layout, text, &w, &h) != 0) return 0;
    return w;
}

void PageContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    const auto* font = reinterpret_cast<const Font*>(hFont);
    if (target_ == nullptr || font == nullptr || text == nullptr || *text == '\0' || color.alpha == 0) return;
    TTF_Font* ttf = drawingFont(*font);
    if (ttf == nullptr) return;
    // Rendered opaque, with the colour's alpha applied once as the surface's alpha mod at the
    // blit. Passing it here too would fade the text twice.
    SDL_Surface* run = TTF_RenderUTF8_Blended(ttf, text, SDL_Color{color.red, color.green, color.blue, 255});
    if (run == nullptr) return;
    SDL_SetSurfaceBlendMode(run, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(run, color.alpha);
    // pos is the top left of the text box, not the baseline. top_ is already in device pixels, so
    // it comes off after scaling.
    SDL_Rect dst{scaled(static_cast<float>(pos.x), scale_), scaled(static_cast<float>(pos.y), scale_) - top_, run->w,
                 run->h};
    SDL_BlitSurface(run, nullptr, target_, &dst);
    SDL_FreeSurface(run);
}

void PageContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    if (target_ == nullptr) return;
    // A picture marker is handed on as an unrepeated background the size of the marker box, so
    // loading, scaling and clipping stay in draw_background.
    if (!marker.image.empty()) {
        litehtml::background_paint bg;
        bg.image = marker.image;
        bg.baseurl = marker.baseurl != nullptr ? marker.baseurl : "";
        bg.repeat = litehtml::background_repeat_no_repeat;
        bg.color = litehtml::web_color(0, 0, 0, 0);
        bg.clip_box = bg.origin_box = bg.border_box = marker.pos;
        bg.position_x = marker.pos.x;
        bg.position_y = marker.pos.y;
        bg.image_size.width = marker.pos.width;
        bg.image_size.height = marker.pos.height;
        draw_background(0, bg);
        return;
    }
    const DeviceRect r = toDevice(marker.pos);
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            return;
        case litehtml::list_style_type_disc: {
            litehtml::border_radiuses round;
            // Half the width on each corner rounds a square box into a disc: a width of 8 gives a
            // radius of 4.
            round.top_left_x = round.top_left_y = round.top_right_x = round.top_right_y = marker.pos.width / 2;
            round.bottom_left_x = round.bottom_left_y = round.bottom_right_x = round.bottom_right_y =
                marker.pos.width / 2;
            fillRounded(r, round, marker.color);
            return;
        }
        case litehtml::list_style_type_circle: {
            // The marker is a hollow square made of four bars, each a fifth of the width but at
            // least one pixel. The side bars run between the top and bottom ones, so a translucent
            // colour is not blended twice at the corners.
            const int t = std::max(1, r.w / 5);
            fill({r.x, r.y, r.w, t}, marker.color);
            fill({r.x, r.y + r.h - t, r.w, t}, marker.color);
            fill({r.x, r.y + t, t, r.h - 2 * t}, marker.color);
            fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, marker.color);
            return;
        }
        case litehtml::list_style_type_square:
            fill(r, marker.color);
            return;
        default: {
            // Numbered lists: the item's number and a full stop, ending at the marker box.
            const std::string label = std::to_string(marker.index) + ".";
            const auto* font = reinterpret_cast<const Font*>(marker.font);
            if (font == nullptr) return;
            litehtml::position at = marker.pos;
            // With the box's right edge at 40 and "12." measuring 22, the text starts at 18, so
            // the full stops of one list line up. Marker types without a case of their own get
            // decimal numbers too.
            at.x = marker.pos.right() - text_width(label.c_str(), marker.font);
            draw_text(0, label.c_str(), marker.font, marker.color, at);
            return;
        }
    }
}

// Turns an address from the page into a file path. An empty result means the address is refused,
// and image and import_css then do without the resource.
fs::path PageContainer::localPath(const std::string& src, const std::string& baseurl) const {
    // A page in the view is a local file: it reaches nothing over a network.
    if (src.empty() || src.find("://") != std::string::npos || src.rfind("//", 0) == 0 ||
        src.rfind("data:", 0) == 0) {
        return {};
    }
    fs::path folder = base_;
    if (!baseurl.empty() && baseurl.find("://") == std::string::npos) {
        const fs::path b(baseurl);
        // A relative baseurl, such as a style sheet's folder, is taken from base_. One with a
        // scheme is ignored and base_ is used.
        folder = b.is_absolute() ? b : base_ / b;
    }
    const fs::path p(src);
    // Normalising is textual and does not touch the disk. It gives different spellings one cache
    // key: with base_ "/pages", "img/../a.png" and "a.png" both become "/pages/a.png".
    return (p.is_absolute() ? p : folder / p).lexically_normal();
}

SDL_Surface* PageContainer::image(const std::string& src, const std::string& baseurl) {
    const fs::path path = localPath(src, baseurl);
    if (path.empty()) return nullptr;
    const std::string key = path.string();
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    std::string why;
    SDL_Surface* loaded = loadPictureSurface(path, &why);
    SDL_Surface* converted = nullptr;
    if (loaded != nullptr) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (converted != nullptr) SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    }
    if (converted == nullptr) services::debugLog("web view: picture \"%s\" could not be read: %s", key.c_str(), why.c_str());
    images_[key] = converted;
    return converted;
}

// Fills the cache ahead of time; the size and drawing calls find the picture under the same key.
void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    image(src != nullptr ? src : "", baseurl != nullptr ? baseurl : "");
}

void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    SDL_Surface* s = image(src != nullptr ? src : "", baseurl != nullptr ? baseurl : "");
    // The picture's own pixels count as CSS pixels. One that could not be read is reported as 0 by
    // 0.
    sz.width = s != nullptr ? s->w : 0;
    sz.height = s != nullptr ? s->h : 0;
}

PageContainer::DeviceRect PageContainer::toDevice(const litehtml::position& pos) const {
    // Edges are rounded, not sizes, so boxes that touch in the page touch on screen.
    const int x0 = scaled(static_cast<float>(pos.x), scale_);
    const int y0 = scaled(static_cast<float>(pos.y), scale_);
    const int x1 = scaled(static_cast<float>(pos.x + pos.width), scale_);
    const int y1 = scaled(static_cast<float>(pos.y + pos.height), scale_);
    // Taking top_ off after rounding keeps a box's size and rounding the same whatever top the
    // picture is painted from.
    return {x0, y0 - top_, x1 - x0, y1 - y0};
}

void PageContainer::fill(const DeviceRect& r, litehtml::web_color color) {
    if (target_ == nullptr || r.w <= 0 || r.h <= 0) return;
    blendFill(target_, SDL_Rect{r.x, r.y, r.w, r.h}, color);
}

void PageContainer::fillRounded(const DeviceRect& r, const litehtml::border_radiuses& radius,
                                litehtml::web_color color) {
    const auto dev = [this](int v) { return scaled(static_cast<float>(v), scale_); };
    const int tlx = dev(radius.top_left_x), tly = dev(radius.top_left_y);
    const int trx = dev(radius.top_right_x), try_ = dev(radius.top_right_y);
    const int brx = dev(radius.bottom_right_x), bry = dev(radius.bottom_right_y);
    const int blx = dev(radius.bottom_left_x), bly = dev(radius.bottom_left_y);
    if (tlx + tly + trx + try_ + brx + bry + blx + bly == 0) {
        fill(r, color);
        return;
    }
    // How far a corner's ellipse pulls the row in from the box's side.
    const auto inset = [](int rx, int ry, int rowFromEdge) {
        // Rows beyond the corner's height are straight. A zero radius returns here too, before the
        // division by ry.
        if (rx <= 0 || ry <= 0 || rowFromEdge >= ry) return 0;
        // The half samples the middle of the row. For a radius of 4, row 0 has dy 0.875 and an
        // inset of 2, row 1 has 0.625 and 1, and rows 2 and 3 round to 0.
        const double dy = (ry - rowFromEdge - 0.5) / ry;
        return static_cast<int>(std::lround(rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - dy * dy)))));
    };
    // Row by row; rows the corners leave straight are filled in one run.
    int y = 0;
    while (y < r.h) {
        const int fromBottom = r.h - 1 - y;
        // The larger inset wins because on a low box the top and bottom corners may both reach the
        // same row.
        const int left = std::max(inset(tlx, tly, y), inset(blx, bly, fromBottom));
        const int right = std::max(inset(trx, try_, y), inset(brx, bry, fromBottom));
        int rows = 1;
        // Gathers straight rows into one fill. A box 20 high with radius 4 is drawn as rows 0 and
        // 1, a run of 16, then rows 18 and 19. rows starts at 1, so the outer loop always moves
        // on.
        if (left == 0 && right == 0) {
            while (y + rows < r.h) {
                const int fb = r.h - 1 - (y + rows);
                if (inset(tlx, tly, y + rows) != 0 || inset(blx, bly, fb) != 0 || inset(trx, try_, y + rows) != 0 ||
                    inset(brx, bry, fb) != 0) {
                    break;
                }
                ++rows;
            }
        }
        fill({r.x + left, r.y + y, r.w - left - right, rows}, color);
        y += rows;
    }
}

void PageContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    if (target_ == nullptr) return;
    if (bg.color.alpha > 0) {
        if (bg.is_root) {
            // The root's background is the page's canvas: it fills the whole picture.
            fill({0, 0, target_->w, target_->h}, bg.color);
        } else {
            fillRounded(toDevice(bg.clip_box), bg.border_radius, bg.color);
        }
    }
    if (bg.image.empty()) return;
    SDL_Surface* picture = image(bg.image, bg.baseurl);
    // The size test also protects the loops below: they step by w and h, and a step of 0 would
    // never end.
    if (picture == nullptr || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;

    // Cuts off the parts of tiles that stick out of the box. set_clip ignores the radii, so a
    // picture's corners stay square. The push must be matched by the del_clip at the end, so any
    // new early return belongs above this line.
    set_clip(bg.clip_box, bg.border_radius, true, true);
    const int w = bg.image_size.width, h = bg.image_size.height;
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_y;
    int x0 = bg.position_x, y0 = bg.position_y;
    // Steps back to a tile that starts at or before the box's edge: position 25, width 10 and box
    // edge 0 give 25, 15, 5, -5.
    if (repeatX) while (x0 > bg.clip_box.x) x0 -= w;
    if (repeatY) while (y0 > bg.clip_box.y) y0 -= h;
    for (int y = y0; y < bg.clip_box.bottom(); y += h) {
        for (int x = x0; x < bg.clip_box.right(); x += w) {
            // Each tile is converted from its page position, so neighbours meet without a gap
            // though their sizes may differ: at scale 1.5, tiles 3 wide come out 5 and then 4
            // pixels wide.
            const DeviceRect d = toDevice({x, y, w, h});
            SDL_Rect dst{d.x, d.y, d.w, d.h};
            if (d.w == picture->w && d.h == picture->h) {
                SDL_BlitSurface(picture, nullptr, target_, &dst);
            } else {
                SDL_BlitScaled(picture, nullptr, target_, &dst);
            }
            if (!repeatX) break;
        }
        if (!repeatY) break;
    }
    del_clip();
}

void PageContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    if (target_ == nullptr) return;
    const DeviceRect box = toDevice(draw_pos);
    // A border of some width stays at least one pixel wide however small the page is drawn.
    const auto width = [this](const litehtml::border& b) {
        // A side that is not drawn counts as width 0, so the left and right sides also extend into
        // the room it would have taken.
        if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden ||
            b.color.alpha == 0) {
            return 0;
        }
        return std::max(1, scaled(static_cast<float>(b.width), scale_));
    };
    const int top = width(borders.top), bottom = width(borders.bottom);
    const int left = width(borders.left), right = width(borders.right);

    // One side as a run of dots or dashes along it, or one line, or two for double.
    const auto side = [this](DeviceRect r, const litehtml::border& b, int thickness, bool horizontal) {
        if (thickness <= 0 || r.w <= 0 || r.h <= 0) return;
        // Two lines and a gap need at least three pixels: 3 gives lines of 1 with a gap of 1, and
        // 6 gives 2, 2 and 2. A thinner double border is drawn as one line.
        if (b.style == litehtml::border_style_double && thickness >= 3) {
            const int line = (thickness + 1) / 3;
            if (horizontal) {
                fill({r.x, r.y, r.w, line}, b.color);
                fill({r.x, r.y + r.h - line, r.w, line}, b.color);
            } else {
                fill({r.x, r.y, line, r.h}, b.color);
                fill({r.x + r.w - line, r.y, line, r.h}, b.color);
            }
            return;
        }
        // Styles without a pattern here, groove and ridge among them, are painted as a plain line.
        if (b.style != litehtml::border_style_dotted && b.style != litehtml::border_style_dashed) {
            fill(r, b.color);
            return;
        }
        // Gaps are as long as the marks. A dashed side 2 thick has marks of 6 every 12 pixels; on
        // a length of 15 they cover 0 to 6 and 12 to 15, the last one cut by the min. thickness is
        // above 0 here, so the loop advances.
        const int dash = b.style == litehtml::border_style_dotted ? thickness : thickness * 3;
        const int length = horizontal ? r.w : r.h;
        for (int at = 0; at < length; at += 2 * dash) {
            const int run = std::min(dash, length - at);
            fill(horizontal ? DeviceRect{r.x + at, r.y, run, r.h} : DeviceRect{r.x, r.y + at, r.w, run}, b.color);
        }
    };
    // Top and bottom take the full width and the other two fit between them, so each corner is
    // painted once and a translucent border does not darken there.
    side({box.x, box.y, box.w, top}, borders.top, top, true);
    side({box.x, box.y + box.h - bottom, box.w, bottom}, borders.bottom, bottom, true);
    side({box.x, box.y + top, left, box.h - top - bottom}, borders.left, left, false);
    side({box.x + box.w - right, box.y + top, right, box.h - top - bottom}, borders.right, right, false);
}

void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    if (base_url == nullptr || *base_url == '\0' || std::string(base_url).find("://") != std::string::npos) return;
    const fs::path b(base_url);
    // A relative address is joined to the base in force, so it builds on an earlier call. Later
    // lookups of pictures and style sheets start from the new folder.
    base_ = b.is_absolute() ? b : base_ / b;
}

void PageContainer::link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) {
    if (!doc || !el) return;
    const char* rel = el->get_attr("rel");
    const char* href = el->get_attr("href");
    // The whole attribute must be "stylesheet", whatever its case, so "alternate stylesheet" is
    // passed over.
    if (rel == nullptr || href == nullptr || lowerTrimmed(rel) != "stylesheet") return;
    litehtml::tstring text;
    litehtml::tstring baseurl;
    // baseurl goes in empty, so href is resolved against base_. It comes back as the sheet's own
    // folder, which lets addresses inside the sheet be read relative to it.
    import_css(text, href, baseurl);
    if (!text.empty()) doc->add_stylesheet(text.c_str(), baseurl.c_str(), el->get_attr("media"));
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    const fs::path path = localPath(url, baseurl);
    if (path.empty()) return;
    std::string why;
    if (auto contents = services::readWholeFile(path, &why, services::limits::kStyleSheet)) {
        text = std::move(*contents);
        baseurl = path.parent_path().string();
    } else {
        services::debugLog("web view: style sheet \"%s\" could not be read: %s", path.string().c_str(), why.c_str());
    }
}

// Works byte by byte. In the C locale just the ASCII letters change, so the bytes of Japanese text
// pass through intact. Each call starts at a word start: "new game" capitalised becomes "New
// Game".
void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    bool wordStart = true;
    for (char& ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && wordStart)) {
            ch = static_cast<char>(std::toupper(c));
        } else if (tt == litehtml::text_transform_lowercase) {
            ch = static_cast<char>(std::tolower(c));
        }
        wordStart = std::isspace(c) != 0;
    }
}

void PageContainer::applyClip() {
    if (target_ == nullptr) return;
    if (clips_.empty()) {
        SDL_SetClipRect(target_, nullptr);
        return;
    }
    // The top entry has already been cut to the ones beneath it by set_clip, so it can be applied
    // alone.
    const DeviceRect& c = clips_.back();
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_SetClipRect(target_, &r);
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                             bool valid_y) {
    if (target_ == nullptr) return;
    DeviceRect r = toDevice(pos);
    // An axis that is not to be clipped gets the target's full extent, which the enclosing clip
    // may still narrow below.
    if (!valid_x) { r.x = 0; r.w = target_->w; }
    if (!valid_y) { r.y = 0; r.h = target_->h; }
    if (!clips_.empty()) {
        const DeviceRect& o = clips_.back();
        const SDL_Rect cut = intersect({r.x, r.y, r.w, r.h}, {o.x, o.y, o.w, o.h});
        r = {cut.x, cut.y, cut.w, cut.h};
    }
    // Pushed even when the cut is empty: del_clip pops one entry per call, and a skipped push
    // would make it remove the enclosing clip.
    clips_.push_back(r);
    applyClip();
}

// Popping brings back the enclosing clip, or the whole surface when none is left.
void PageContainer::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void PageContainer::get_client_rect(litehtml::position& client) const { client = {0, 0, viewW_, viewH_}; }

// Reports the same view size as get_client_rect, so media queries and layout agree. The resolution
// stays at 96, the CSS reference, whatever scale_ is.
void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = viewW_;
    media.height = media.device_height = viewH_;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "ja";
    culture = "ja-JP";
}

void PageContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                               const std::function<void(const litehtml::tchar_t*)>& on_space) {
    // Words end at white space, as in any page; Japanese has no spaces, so a line may
    // also break beside any kanji or kana, except before closing marks (、。」) and
    // small kana, and after opening brackets.
    std::string word;
    char32_t previous = 0;
    bool previousCjk = false;
    const auto flush = [&] {
        // Skipping an empty word lets flush be called at any boundary, as with two spaces in a row
        // or a leading one.
        if (!word.empty()) on_word(word.c_str());
        word.clear();
    };
    std::size_t i = 0;
    while (text[i] != '\0') {
        const std::size_t start = i;
        const char32_t c = nextCodepoint(text, i);
        // White space is reported one character at a time. The ideographic space U+3000 is not in
        // this test; isCjk accepts it, so it travels as part of a word.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            flush();
            const char space[2] = {static_cast<char>(c), '\0'};
            on_space(space);
            previous = 0;
            previousCjk = false;
            continue;
        }
        const bool cjk = isCjk(c);
        // For "「開始」OK" the words are "「開", "始」" and "OK": the opening bracket holds on to 開, 」 may
        // not start a word, and the change from Japanese to Latin allows a break before O. Between
        // two Latin letters neither side is CJK, so they stay together.
        if (!word.empty() && (cjk || previousCjk) && !noBreakAfter(previous) && !noBreakBefore(c)) flush();
        // Copies the source bytes instead of encoding c again, so a broken sequence reaches the
        // renderer as it was in the page.
        word.append(text + start, i - start);
        previous = c;
        previousCjk = cjk;
    }
    flush();
}

}  // namespace engine::detail
