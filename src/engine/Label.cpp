#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "services/Files.h"
#include "services/Log.h"
#include "engine/Render.h"

namespace engine {

namespace {

// Open fonts by (file, pixel size). A .ttc holds several faces; face 0 of Noto Sans CJK
// is the Japanese one, which is what the game wants from every collection it uses.
class FontCache {
public:
    ~FontCache() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    }
    TTF_Font* get(const std::string& path, int size) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
        const auto key = std::make_pair(path, size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
        if (font != nullptr) fonts_[key] = font;
        return font;
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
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

}  // namespace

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
    std::string path;
    if (!def_.font.empty()) {
        if (auto found = services::Files::shared().fullPathFor(def_.font)) path = found->string();
    }
    if (path.empty() && systemFont_) path = systemFontPath();
    // On a dense output the text is drawn with twice the pixels and shown at its size.
    const float density = pictureDensity();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(def_.fontSize * density)));
    TTF_Font* font = path.empty() ? nullptr : fonts().get(path, pixelSize);
    fontOk_ = font != nullptr;
    if (!fontOk_) reportMissingFont(def_.font.empty() ? std::string("system font") : def_.font);

    Size textSize;
    if (font != nullptr && !def_.text.empty()) {
        TTF_SetFontWrappedAlign(font, wrapAlignOf(def_.hAlign));
        const SDL_Color white{def_.textColor.r, def_.textColor.g, def_.textColor.b, def_.textColor.a};
        const Uint32 wrap = def_.box.width > 0 ? static_cast<Uint32>(def_.box.width * density) : 0;
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, def_.text.c_str(), white, wrap);
        if (surface != nullptr) {
            ++renderCount_;
            textSize = {static_cast<float>(surface->w) / density, static_cast<float>(surface->h) / density};
            frame_.rect = {0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)};
            frame_.texture = Texture::fromSurface(surface);
            frame_.texture->setDensity(density);
        }
    } else if (font != nullptr) {
        textSize = {0, static_cast<float>(TTF_FontHeight(font)) / density};
    }

    const bool boxed = def_.box.width > 0 && def_.box.height > 0;
    const Size box = boxed ? def_.box : textSize;
    setContentSize(box);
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

void Label::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    ctx.drawFrame(frame_, world, alpha, color, BlendMode::Normal);
}

}  // namespace engine
