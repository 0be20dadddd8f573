#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "records/Enums.h"

/// One line of the records list: its stripe, the name and (but for the header line) the
/// value, read from the play records when the line is made.
class HistoryCell : public engine::Sprite {
public:
    /// A statistics line, or the header line for RoleTitle.
    static HistoryCell* create(Enums::HistoryType type);
    /// A yaku line: its display name and how many winning hands held it.
    static HistoryCell* create(Enums::Role role);
    HistoryCell() = default;

    /// "対局回数", "1位回数" .. "4位回数", "最高得点", "最低得点", "----あがった役----"; "" otherwise.
    static std::string getHistoryName(Enums::HistoryType type);

    engine::Label* getNameLabel() const { return name_; }
    /// Null for the header line.
    engine::Label* getValueLabel() const { return value_; }

private:
    void build(int value, const std::string& name, const std::string* valueText);

    engine::Label* name_ = nullptr;
    engine::Label* value_ = nullptr;
};

/// The records screen: the statistics and one line per yaku in one scrolling list of 52
/// lines, opened at its top, with a close button. The records are read once, when it is
/// built. A modal full-screen panel: it dims what is beneath (black at 178) and takes
/// every touch outside its button and list, whether it is pushed on the scene's panel
/// stack (with Veil::Clear, as it dims itself) or added.
class HistoryLayer : public engine::ColorLayer {
public:
    /// closeCallback runs once, when the close button is first pressed, after the screen
    /// has removed itself.
    static HistoryLayer* create(std::function<void()> closeCallback = {});
    HistoryLayer() = default;

    bool init();
    /// The panel with its title, list background and scrolling list.
    engine::Sprite* getHistorySprite();

    engine::Sprite* getPanel() const { return panel_; }
    engine::ScrollView* getList() const { return list_; }
    /// Named "close".
    engine::Node* getCloseButton() const { return closeButton_; }

    std::function<void()> closeCallback;

    static constexpr int kLineCount = 52;
    static constexpr float kLineHeight = 60;

private:
    engine::Sprite* panel_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::Node* closeButton_ = nullptr;
};
