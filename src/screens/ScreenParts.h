#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "records/Enums.h"

// The small building blocks the result and record screens share.
namespace ScreenParts {

/// Makes a full-screen panel modal: black at 178 over everything beneath (the node must
/// be a ColorLayer), and a listener at fixed priority -1 that claims and swallows every
/// touch, so nothing beneath reacts while it is shown; the panel's own buttons and lists
/// still hear theirs. Sized to the visible area and centred on it.
void makeModal(engine::ColorLayer* panel);

/// A label in the game's font, sized to its text, anchored at its centre.
engine::Label* label(const std::string& text, float size, engine::Color4B color = {255, 255, 255, 255});
/// A picture added to parent at a centre position; null (nothing added) when it is missing.
engine::Sprite* picture(engine::Node* parent, const std::string& file, engine::Vec2 centre, int z = 0);

/// A button from its normal and pressed pictures that runs onPress once, on the first
/// touch that ends on it, after playing the effect; later touches do nothing. Null when
/// the picture is missing.
engine::Button* onceButton(const std::string& normal, const std::string& pressed, Enums::SoundEffectType effect,
                           std::function<void()> onPress);

/// A plain button drawn without pictures: a dark plate with a light border and a label,
/// anchored at its centre. Runs onPress (and the BtnTap effect) each time a touch that
/// began on it ends on it.
class TextButton : public engine::Node {
public:
    static TextButton* create(const std::string& text, float fontSize, engine::Size size,
                              std::function<void()> onPress);
    TextButton();
    bool isHighlighted() const { return highlighted_; }
    /// A lit button is drawn as chosen (the page a tab shows), pressed or not.
    void setLit(bool lit) { lit_ = lit; }
    bool isLit() const { return lit_; }

protected:
    void draw(engine::RenderContext& ctx, const engine::Affine& world, float alpha, engine::Color3B color) override;

private:
    bool contains(engine::Vec2 world) const;
    std::function<void()> onPress_;
    bool highlighted_ = false;
    bool lit_ = false;
};

}  // namespace ScreenParts
