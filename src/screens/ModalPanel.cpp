#include "screens/ModalPanel.h"

#include "engine/App.h"
#include "engine/Panels.h"
#include "sound/SoundManager.h"
#include "table_state/GameManager.h"

ModalPanel::ModalPanel() {
    initColor({0, 0, 0, 178});
    const engine::App& app = engine::App::shared();
    const engine::Size size = app.visibleSize();
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(size.width / 2, size.height / 2);
}

void ModalPanel::open(engine::Scene& scene, int level) {
    scene_ = &scene;
    level_ = level;
    scene.panels().push(this, level, engine::Veil::Clear);
}

void ModalPanel::close() {
    if (scene_ != nullptr && scene_->panels().contains(this)) {
        scene_->panels().pop(this);
    } else if (getParent() != nullptr) {
        removeFromParent();
    }
}

namespace screens {

engine::Button* makeButton(const std::string& normal, const std::string& pressed, Enums::SoundEffectType effect,
                           std::function<void()> action) {
    engine::Button* button = engine::Button::create(normal, pressed);
    if (button == nullptr) return nullptr;
    button->addTouchEventListener([effect, action = std::move(action)](engine::Button*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        SoundManager::getInstance()->startSe(effect);
        if (action) action();
    });
    return button;
}

engine::ToggleButton::Pictures switchPictures(const std::string& prefix) {
    return {prefix + "_enable_off.png", prefix + "_enable_on.png", prefix + "_disable_off.png",
            prefix + "_disable_on.png"};
}

engine::ToggleButton* makeSoundSwitch(const std::string& prefix, Enums::SoundType type) {
    GameManager* table = GameManager::getInstance();
    engine::ToggleButton* toggle = engine::ToggleButton::create(switchPictures(prefix), table->getSoundEnable(type));
    if (toggle == nullptr) return nullptr;
    toggle->setToggleCallback([type](engine::ToggleButton*, bool on) {
        GameManager::getInstance()->setSoundEnable(on, type);
        if (type == Enums::SoundType::Bgm) {
            if (on) {
                SoundManager::getInstance()->startBgm();
            } else {
                SoundManager::getInstance()->stopBgm();
            }
        }
        SoundManager::getInstance()->startSe(Enums::SoundEffectType::BtnTap);
    });
    return toggle;
}

}  // namespace screens
