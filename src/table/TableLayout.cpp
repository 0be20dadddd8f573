#include "table/TableLayout.h"

#include "engine/Label.h"
#include "engine/Node.h"

namespace TableLayout {

engine::Label* label(const std::string& text, float fontSize, engine::Color4B colour) {
    engine::LabelDef def;
    def.text = text;
    def.font = kFontFile;
    def.fontSize = fontSize;
    def.textColor = colour;
    engine::Label* made = engine::Label::create(def);
    made->setAnchorPoint({0.5f, 0.5f});
    return made;
}

engine::Vec2 infoLayerPosition(engine::Size visible) { return {visible.width / 2, visible.height / 2 + 100}; }

engine::Vec2 handPosition(Enums::PlayerPosition seat, engine::Size layer, engine::Size visible,
                          const engine::Node& panel) {
    const float panelY = panel.getPositionY();
    switch (seat) {
        case Enums::Front: return {visible.width - 16 - layer.width / 2, visible.height - layer.height / 2 - 66};
        case Enums::Right: return {visible.width - layer.width / 2, panelY};
        case Enums::Left: return {layer.width / 2, panelY};
        case Enums::Self: return {visible.width / 2, layer.height / 2 + 16 + 100};
    }
    return {};
}

engine::Vec2 riverPosition(Enums::PlayerPosition seat, const engine::Node& panel) {
    const engine::Vec2 p = panel.getPosition();
    const engine::Size s = panel.getContentSize();
    switch (seat) {
        case Enums::Front: return {p.x, p.y + s.height / 2 + 5};
        case Enums::Right: return {p.x + s.width / 2, p.y - 6};
        case Enums::Left: return {p.x - s.width / 2, p.y + 6};
        case Enums::Self: return {p.x, p.y - s.height / 2 - 5};
    }
    return {};
}

}  // namespace TableLayout
