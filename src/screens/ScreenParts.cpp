#include "screens/ScreenParts.h"

#include <memory>

#include "engine/App.h"
#include "engine/Render.h"
#include "table/TableLayout.h"
#include "sound/SoundManager.h"

namespace ScreenParts {

void makeModal(engine::ColorLayer* panel) {
    const engine::Size v = engine::App::shared().visibleSize();
    panel->initColor({0, 0, 0, 178});
    panel->setContentSize(v);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(v.width / 2, v.height / 2);
    engine::TouchListener blocker;
    blocker.swallow = true;
    blocker.fixedPriority = -1;
    blocker.onBegan = [](const engine::Touch&) { return true; };
    panel->addTouchListener(std::move(blocker));
}

engine::Label* label(const std::string& text, float size, engine::Color4B color) {
    return TableLayout::label(text, size, color);
}

engine::Sprite* picture(engine::Node* parent, const std::string& file, engine::Vec2 centre, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite == nullptr) return nullptr;
    sprite->setPosition(centre);
    parent->addChild(sprite, z);
    return sprite;
}

engine::Button* onceButton(const std::string& normal, const std::string& pressed, Enums::SoundEffectType effect,
                           std::function<void()> onPress) {
    engine::Button* button = engine::Button::create(normal, pressed);
    if (button == nullptr) return nullptr;
    auto pressedOnce = std::make_shared<bool>(false);
    button->addTouchEventListener([pressedOnce, effect, onPress = std::move(onPress)](engine::Button*,
                                                                                      engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended || *pressedOnce) return;
        *pressedOnce = true;
        SoundManager::getInstance()->startSe(effect);
        if (onPress) onPress();
    });
    return button;
}

TextButton* TextButton::create(const std::string& text, float fontSize, engine::Size size,
                               std::function<void()> onPress) {
    auto* button = engine::makeNode<TextButton>();
    button->setContentSize(size);
    button->onPress_ = std::move(onPress);
    engine::Label* caption = label(text, fontSize);
    caption->setPosition(size.width / 2, size.height / 2);
    button->addChild(caption);
    return button;
}

TextButton::TextButton() {
    setAnchorPoint({0.5f, 0.5f});
    setOpacityCascades(true);
    engine::TouchListener listener;
    listener.swallow = true;
    listener.onBegan = [this](const engine::Touch& touch) {
        if (!contains(touch.location)) return false;
        highlighted_ = true;
        return true;
    };
    listener.onMoved = [this](const engine::Touch& touch) { highlighted_ = contains(touch.location); };
    listener.onEnded = [this](const engine::Touch& touch) {
        highlighted_ = false;
        if (!contains(touch.location)) return;
        SoundManager::getInstance()->startSe(Enums::SoundEffectType::BtnTap);
        if (onPress_) onPress_();
    };
    listener.onCancelled = [this](const engine::Touch&) { highlighted_ = false; };
    addTouchListener(std::move(listener));
}

bool TextButton::contains(engine::Vec2 world) const {
    const engine::Vec2 p = worldToNode(world);
    const engine::Size s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

void TextButton::draw(engine::RenderContext& ctx, const engine::Affine& world, float alpha, engine::Color3B) {
    const engine::Size s = getContentSize();
    ctx.fillRect(s, world, {200, 200, 210, 255}, alpha);
    const engine::Affine inner = world * engine::Affine{1, 0, 0, 1, 2, 2};
    const engine::Color4B fill = highlighted_ ? engine::Color4B{70, 90, 130, 255}
                                 : lit_       ? engine::Color4B{150, 40, 45, 255}
                                              : engine::Color4B{30, 40, 60, 255};
    ctx.fillRect({s.width - 4, s.height - 4}, inner, fill, alpha);
}

}  // namespace ScreenParts
