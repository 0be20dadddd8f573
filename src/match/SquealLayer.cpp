#include "match/SquealLayer.h"

#include "engine/Widgets.h"

namespace {

constexpr float kPassGap = 4;

}  // namespace

SquealLayer* SquealLayer::createWithButtonState(bool tiEnabled, bool ponEnabled, bool kanEnabled) {
    auto* layer = engine::makeNode<SquealLayer>();
    return layer->init(tiEnabled, ponEnabled, kanEnabled) ? layer : nullptr;
}

bool SquealLayer::init(bool tiEnabled, bool ponEnabled, bool kanEnabled) {
    setContentSize({kWidth, kHeight});
    setAnchorPoint({0.5f, 0.5f});
    auto make = [](const std::string& word, bool withDisabled) {
        const std::string stem = "squeal_list_" + word;
        return engine::Button::create(stem + "_off.png", stem + "_on.png", withDisabled ? stem + "_dis.png" : "");
    };
    engine::Button* ti = make("ti", true);
    engine::Button* pon = make("pon", true);
    engine::Button* kan = make("kan", true);
    engine::Button* pass = make("pass", false);
    if (ti == nullptr || pon == nullptr || kan == nullptr || pass == nullptr) return false;

    // One row across the bar, placed by the buttons' own widths.
    const float y = kHeight / 2;
    const float kanWidth = kan->getContentSize().width;
    ti->setPosition(ti->getContentSize().width * 0.5f, y);
    pon->setPosition(pon->getContentSize().width * 1.5f, y);
    kan->setPosition(kanWidth * 2.5f, y);
    pass->setPosition(kanWidth * 3 + pass->getContentSize().width / 2 + kPassGap, y);

    engine::Node* menu = engine::Node::create();
    addChild(menu);
    const struct {
        engine::Button* button;
        const char* name;
        bool enabled;
        std::function<void()> SquealLayer::*callback;
    } buttons[] = {
        {ti, "ti", tiEnabled, &SquealLayer::tiCallback},
        {pon, "pon", ponEnabled, &SquealLayer::ponCallback},
        {kan, "kan", kanEnabled, &SquealLayer::kanCallback},
        {pass, "pass", true, &SquealLayer::passCallback},
    };
    for (const auto& b : buttons) {
        b.button->setName(b.name);
        b.button->setEnabled(b.enabled);
        const auto callback = b.callback;
        b.button->addTouchEventListener([this, callback](engine::Button*, engine::TouchPhase phase) {
            if (phase != engine::TouchPhase::Ended) return;
            // A copy: the callback may remove this panel.
            if (const std::function<void()> run = this->*callback) run();
        });
        menu->addChild(b.button);
    }
    return true;
}

engine::Button* SquealLayer::button(const char* name) const {
    for (engine::Node* menu : getChildren()) {
        if (auto* b = dynamic_cast<engine::Button*>(menu->getChildByName(name))) return b;
    }
    return nullptr;
}
