#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

/// How a label looks. Sizes are design units.
struct LabelDef {
    std::string text;
    /// A TrueType/OpenType file found through the search paths (and their fallbacks).
    /// Empty: the system font.
    std::string font;
    float fontSize = 24;
    /// The box the text is laid out in; (0, 0) fits the box to the text. With a width,
    /// longer lines wrap.
    Size box;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    Color4B textColor{255, 255, 255, 255};
};

/// A line (or box) of text, anchored at its centre. The text is drawn into a picture once
/// after it changes, not every frame, and only when it is needed: when the label is drawn
/// or its frame is asked for; a label that is never shown costs no picture. The size of a
/// label fitted to one line of text is measured without drawing. The picture has twice the pixels on a dense output (the density when
/// the text was set; see setPictureDensity). A boxed label keeps its box; a fitted one's size follows the
/// font's hinting at the larger pixel size (within a few hundredths of the 1x size). A font that cannot be found leaves the label empty,
/// with one message on standard error for that font.
class Label : public Node {
public:
    static Label* create(const LabelDef& def);
    static Label* createWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                                Size box = {}, TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
    /// A label in a font known to the system by name (or by file, like createWithFont);
    /// the system's Japanese font when the name is not found.
    static Label* createInSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       Size box = {}, TextHAlign h = TextHAlign::Left,
                                       TextVAlign v = TextVAlign::Top);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return def_.text; }
    void setTextColor(Color4B color);
    void setDimensions(float width, float height);
    void setAlignment(TextHAlign h, TextVAlign v);
    void setSystemFontSize(float size);
    const LabelDef& definition() const { return def_; }
    /// False when the font could not be opened (the label shows nothing).
    bool hasFont() const { return fontOk_; }
    /// How often the text picture has been made (for checking that it is cached, and
    /// made only when needed).
    int renderCount() const { return renderCount_; }
    /// The text's picture (empty when there is no text or no font); made now if it is due.
    const SpriteFrame& getFrame() const;

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;
    void settleContentSize() override;

private:
    /// Takes in a change: finds the font, sets the size when it is known without drawing
    /// (a box, or no text), and leaves the picture due.
    void rebuild();
    /// Draws the due picture (and sets a fitted label's size from it).
    void makePicture();
    /// Sets a fitted label's due size from the font's measure of its text, when that is
    /// the size of the picture drawn (one line, every character in the label's font).
    bool measure();

    LabelDef def_;
    bool systemFont_ = false;
    bool fontOk_ = false;
    SpriteFrame frame_;
    int renderCount_ = 0;
    // The due picture: the font file, pixel size and density of the last change.
    bool pictureDue_ = false;
    std::string fontPath_;
    int pixelSize_ = 0;
    float density_ = 1;
};

/// Opens one face of a font file at a pixel size (the caller closes it with
/// TTF_CloseFont): null, with the reason in *why, when the file is larger than a font
/// may be (services::limits::kFont) or cannot be opened.
TTF_Font* openFontFile(const std::string& path, int pixelSize, int face, std::string* why);
/// Says once for each font name that its file cannot be used, why, and which font stands
/// in for it (empty: none).
void reportBrokenFont(const std::string& name, const std::string& why, const std::string& standIn);

/// The system's Japanese font file (Noto Sans CJK JP from fonts-noto-cjk); empty when none
/// is installed.
std::string systemFontPath();
/// Where that font may be installed, best first: the fallbacks to give services::Files for
/// a font the game names but does not ship. Face 0 of each is the Japanese one.
std::vector<std::filesystem::path> systemFontCandidates();

}  // namespace engine
