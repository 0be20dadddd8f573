#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Texture.h"
#include "services/Files.h"
#include "services/Log.h"
#include "engine/Render.h"

namespace engine {

namespace {

// Open fonts by file, one face each, set to the pixel size asked for: a face of a CJK
// collection holds megabytes of tables, which one face per size would hold again for
// every size the screens use. The font returned is at that size until the next get. A
// .ttc holds several faces; face 0 of Noto Sans CJK is the Japanese one, which is what
// the game wants from every collection it uses.
class FontCache {
public:
    ~FontCache() {
        for (auto& [path, open] : fonts_) {
            if (open.font != nullptr) TTF_CloseFont(open.font);
        }
    }
    /// Null, and why in *why the first time, for a file that cannot be used; that is
    /// remembered, so a broken file is not read again at every label.
    TTF_Font* get(const std::string& path, int size, std::string* why = nullptr) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
        if (auto it = fonts_.find(path); it != fonts_.end()) {
            Open& open = it->second;
            if (open.font != nullptr && open.size != size) {
                if (TTF_SetFontSize(open.font, size) != 0) return nullptr;
                open.size = size;
            }
            return open.font;
        }
        std::string reason;
        TTF_Font* font = openFontFile(path, size, 0, &reason);
        if (font == nullptr && why != nullptr) *why = reason;
        fonts_[path] = {font, size};
        return font;
    }

private:
    struct Open {
        TTF_Font* font;
        int size;
    };
    std::map<std::string, Open> fonts_;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

void reportMissingFont(const std::string& name) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) {
        services::debugLog("font \"%s\" not found; its labels show no text", name.c_str());
    }
}

int wrapAlignOf(TextHAlign h) {
    switch (h) {
        case TextHAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}


// Fonts asked for a character the label's own font lacks (the game font has no ☓, which
// the stick counters show). Looked up once; missing files are skipped.
const std::vector<std::string>& glyphFallbackPaths() {
    static const std::vector<std::string> found = [] {
        std::vector<std::string> paths;
        for (const char* c : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/freefont/FreeSans.ttf"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(c, ec)) paths.emplace_back(c);
        }
        return paths;
    }();
    return found;
}

// One code point from UTF-8 at text[i], advancing i; a broken byte reads as itself.
Uint32 nextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    bool whole = i + extra < text.size();
    for (std::size_t k = 1; whole && k <= extra; ++k) whole = (byte(i + k) & 0xC0u) == 0x80u;
    if (!whole) {
        ++i;
        return lead;
    }
    Uint32 cp = extra == 0 ? lead : (lead & (0x3Fu >> extra));
    for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    i += extra + 1;
    return cp;
}

// A single line with characters the font lacks is drawn run by run, each run in the
// first font that has its characters, on one baseline. Returns null when the font has
// every character (or the text has several lines), so the caller draws it in one piece.
SDL_Surface* renderWithFallback(TTF_Font* font, int pixelSize, const std::string& text, SDL_Color color) {
    if (text.find('\n') != std::string::npos || glyphFallbackPaths().empty()) return nullptr;
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    std::vector<Run> runs;
    bool substituted = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const Uint32 cp = nextCodePoint(text, i);
        TTF_Font* chosen = font;
        if (TTF_GlyphIsProvided32(font, cp) == 0) {
            for (const std::string& path : glyphFallbackPaths()) {
                TTF_Font* other = fonts().get(path, pixelSize);
                if (other != nullptr && TTF_GlyphIsProvided32(other, cp) != 0) {
                    chosen = other;
                    substituted = true;
                    break;
                }
            }
        }
        if (runs.empty() || runs.back().font != chosen) runs.push_back({chosen, {}});
        runs.back().text.append(text, start, i - start);
    }
    if (!substituted) return nullptr;
    const int ascent = TTF_FontAscent(font);
    int width = 0;
    int height = TTF_FontHeight(font);
    std::vector<SDL_Surface*> pieces;
    for (const Run& run : runs) {
        SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), color);
        pieces.push_back(piece);
        if (piece == nullptr) continue;
        width += piece->w;
        height = std::max(height, std::max(0, ascent - TTF_FontAscent(run.font)) + piece->h);
    }
    SDL_Surface* out =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SDL_Surface* piece = pieces[k];
        if (piece == nullptr) continue;
        if (out != nullptr) {
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, std::max(0, ascent - TTF_FontAscent(runs[k].font)), piece->w, piece->h};
            SDL_BlitSurface(piece, nullptr, out, &at);
        }
        x += piece->w;
        SDL_FreeSurface(piece);
    }
    return out;
}

// TTF_SizeUTF8 of a line at a pixel size, remembered: the screens lay out the same few
// texts ("3翻", "ドラ", "30符") hand after hand. An open font never changes, so its
// measures hold; the memory is emptied now and then so that it stays small. {0, 0} on
// an error.
std::pair<int, int> measuredLine(TTF_Font* font, int pixelSize, const std::string& text) {
    static std::map<std::tuple<TTF_Font*, int, std::string>, std::pair<int, int>> known;
    auto key = std::make_tuple(font, pixelSize, text);
    if (auto it = known.find(key); it != known.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = h = 0;
    if (known.size() >= 4096) known.clear();
    return known[std::move(key)] = {w, h};
}

}  // namespace

TTF_Font* openFontFile(const std::string& path, int pixelSize, int face, std::string* why) {
    if (const std::string refused = services::sizeRefusal(path, services::limits::kFont); !refused.empty()) {
        *why = refused;
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, face);
    if (font == nullptr) *why = path + " cannot be opened: " + TTF_GetError();
    return font;
}

void reportBrokenFont(const std::string& name, const std::string& why, const std::string& standIn) {
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    if (standIn.empty()) {
        services::debugLog("font \"%s\" cannot be used (%s) and no system font stands in; its text is not shown",
                           name.c_str(), why.c_str());
    } else {
        services::debugLog("font \"%s\" cannot be used (%s); %s stands in for it", name.c_str(), why.c_str(),
                           standIn.c_str());
    }
}

std::vector<std::filesystem::path> systemFontCandidates() {
    return {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    };
}

std::string systemFontPath() {
    static const std::string found = [] {
        for (const auto& c : systemFontCandidates()) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(c, ec)) return c.string();
        }
        return std::string();
    }();
    return found;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }
Label::~Label() = default;

Label* Label::create(const LabelDef& def) {
    auto* label = makeNode<Label>();
    label->def_ = def;
    label->systemFont_ = def.font.empty();
    label->rebuild();
    return label;
}

Label* Label::createWithFont(const std::string& text, const std::string& fontFile, float fontSize, Size box,
                            TextHAlign h, TextVAlign v) {
    LabelDef def;
    def.text = text;
    def.font = fontFile;
    def.fontSize = fontSize;
    def.box = box;
    def.hAlign = h;
    def.vAlign = v;
    return create(def);
}

Label* Label::createInSystemFont(const std::string& text, const std::string& fontName, float fontSize, Size box,
                                   TextHAlign h, TextVAlign v) {
    LabelDef def;
    def.text = text;
    def.font = fontName;
    def.fontSize = fontSize;
    def.box = box;
    def.hAlign = h;
    def.vAlign = v;
    auto* label = makeNode<Label>();
    label->def_ = def;
    label->systemFont_ = true;
    label->rebuild();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == def_.text) return;
    def_.text = text;
    rebuild();
}

void Label::setTextColor(Color4B color) {
    if (color == def_.textColor) return;
    def_.textColor = color;
    rebuild();
}

void Label::setDimensions(float width, float height) {
    def_.box = {width, height};
    rebuild();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    def_.hAlign = h;
    def_.vAlign = v;
    rebuild();
}

void Label::setSystemFontSize(float size) {
    def_.fontSize = size;
    rebuild();
}

void Label::rebuild() {
    frame_ = {};
    pictureDue_ = false;
    std::string path;
    if (!def_.font.empty()) {
        if (auto found = cachedPathFor(def_.font)) path = found->string();
    }
    if (path.empty() && systemFont_) path = systemFontPath();
    // On a dense output the text is drawn with twice the pixels and shown at its size.
    density_ = pictureDensity();
    pixelSize_ = std::max(1, static_cast<int>(std::lround(def_.fontSize * density_)));
    std::string why;
    TTF_Font* font = path.empty() ? nullptr : fonts().get(path, pixelSize_, &why);
    if (font == nullptr && !path.empty()) {
        // A font file that is there but broken: the system's Japanese font stands in.
        const std::string standIn = systemFontPath();
        if (!standIn.empty() && standIn != path) font = fonts().get(standIn, pixelSize_);
        if (!why.empty()) reportBrokenFont(def_.font.empty() ? path : def_.font, why, font != nullptr ? standIn : "");
        if (font != nullptr) path = standIn;
    }
    fontOk_ = font != nullptr;
    if (!fontOk_) reportMissingFont(def_.font.empty() ? std::string("system font") : def_.font);
    fontPath_ = font != nullptr ? path : std::string();

    const bool boxed = def_.box.width > 0 && def_.box.height > 0;
    if (font != nullptr && !def_.text.empty()) {
        pictureDue_ = true;
        if (boxed) {
            setContentSize(def_.box);
        } else {
            markContentSizeDue();
        }
        return;
    }
    Size textSize;
    if (font != nullptr) textSize = {0, static_cast<float>(TTF_FontHeight(font)) / density_};
    setContentSize(boxed ? def_.box : textSize);
}

void Label::makePicture() {
    const bool sizeDue = isContentSizeDue();
    if (!pictureDue_) {
        if (sizeDue) Node::settleContentSize();
        return;
    }
    pictureDue_ = false;
    TTF_Font* font = fonts().get(fontPath_, pixelSize_);
    Size textSize;
    if (font != nullptr) {
        TTF_SetFontWrappedAlign(font, wrapAlignOf(def_.hAlign));
        const SDL_Color white{def_.textColor.r, def_.textColor.g, def_.textColor.b, def_.textColor.a};
        const Uint32 wrap = def_.box.width > 0 ? static_cast<Uint32>(def_.box.width * density_) : 0;
        SDL_Surface* surface = wrap == 0 ? renderWithFallback(font, pixelSize_, def_.text, white) : nullptr;
        if (surface == nullptr) surface = TTF_RenderUTF8_Blended_Wrapped(font, def_.text.c_str(), white, wrap);
        if (surface != nullptr) {
            ++renderCount_;
            textSize = {static_cast<float>(surface->w) / density_, static_cast<float>(surface->h) / density_};
            frame_.rect = {0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)};
            frame_.texture = Texture::fromSurface(surface);
            frame_.texture->setDensity(density_);
        }
    }

    const bool boxed = def_.box.width > 0 && def_.box.height > 0;
    const Size box = boxed ? def_.box : textSize;
    // A size set from outside since the change stays.
    if (sizeDue) setContentSize(box);
    if (!frame_.texture) return;
    // Place the text in its box by the alignment; drawFrame centres a trimmed rect on the
    // box and then shifts it by the offset.
    float x = 0, y = 0;  // bottom-left of the text, y up
    if (def_.hAlign == TextHAlign::Center) x = (box.width - textSize.width) / 2;
    if (def_.hAlign == TextHAlign::Right) x = box.width - textSize.width;
    if (def_.vAlign == TextVAlign::Top) y = box.height - textSize.height;
    if (def_.vAlign == TextVAlign::Center) y = (box.height - textSize.height) / 2;
    frame_.originalSize = box;
    frame_.offset = {x + textSize.width / 2 - box.width / 2, y + textSize.height / 2 - box.height / 2};
}

void Label::settleContentSize() {
    if (!measure()) makePicture();
}

bool Label::measure() {
    if (!pictureDue_ || !isContentSizeDue()) return false;
    const Uint32 wrap = def_.box.width > 0 ? static_cast<Uint32>(def_.box.width * density_) : 0;
    if (wrap != 0 || def_.text.find('\n') != std::string::npos) return false;
    TTF_Font* font = fonts().get(fontPath_, pixelSize_);
    if (font == nullptr) return false;
    // A character from a fallback font is drawn run by run, to a size of its own.
    if (!glyphFallbackPaths().empty()) {
        for (std::size_t i = 0; i < def_.text.size();) {
            if (TTF_GlyphIsProvided32(font, nextCodePoint(def_.text, i)) == 0) return false;
        }
    }
    // The font's measure of a line is the size of the line it draws; a line of no width
    // draws no picture at all, so it is left to the drawing.
    const auto [w, h] = measuredLine(font, pixelSize_, def_.text);
    if (w <= 0) return false;
    setContentSize({static_cast<float>(w) / density_, static_cast<float>(h) / density_});
    return true;
}

const SpriteFrame& Label::getFrame() const {
    // The picture is part of what the label is; making it late changes nothing it shows.
    const_cast<Label*>(this)->makePicture();
    return frame_;
}

void Label::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    makePicture();
    ctx.drawFrame(frame_, world, alpha, color, BlendMode::Normal);
}

}  // namespace engine
