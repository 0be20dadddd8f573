#include "screens/ConfirmPanel.h"

#include "screens/ScreenParts.h"

ConfirmPanel* ConfirmPanel::create(const std::string& question, const std::string& yes, const std::string& no,
                                   std::function<void()> onYes) {
    auto* panel = engine::makeNode<ConfirmPanel>();
    panel->onYes_ = std::move(onYes);
    const engine::Size size = panel->getContentSize();
    const float midY = size.height / 2;
    // A plate of its own, so the screen beneath does not show through the question.
    engine::ColorLayer* plate = engine::ColorLayer::create({14, 30, 24, 250}, 600, 280);
    plate->setPosition(size.width / 2 - 300, midY - 110);
    panel->addChild(plate);
    const std::size_t newline = question.find('\n');
    const bool twoLines = newline != std::string::npos;
    constexpr float kLineStep = 46;
    engine::Label* first = ScreenParts::label(question.substr(0, newline), 32);
    first->setPosition(size.width / 2, midY + 70 + (twoLines ? kLineStep / 2 : 0));
    panel->addChild(first);
    if (twoLines) {
        engine::Label* second = ScreenParts::label(question.substr(newline + 1), 32);
        second->setPosition(size.width / 2, midY + 70 - kLineStep / 2);
        panel->addChild(second);
    }
    const engine::Size button{220, 80};
    auto* yesButton = ScreenParts::TextButton::create(yes, 34, button, [panel] {
        std::function<void()> action = panel->onYes_;
        panel->close();
        if (action) action();
    });
    yesButton->setPosition(size.width / 2 - 130, midY - 30);
    panel->addChild(yesButton);
    panel->yes_ = yesButton;
    auto* noButton = ScreenParts::TextButton::create(no, 34, button, [panel] { panel->close(); });
    noButton->setPosition(size.width / 2 + 130, midY - 30);
    panel->addChild(noButton);
    panel->no_ = noButton;
    return panel;
}
