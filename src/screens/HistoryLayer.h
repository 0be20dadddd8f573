#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "records/Enums.h"
#include "seat/PlayStats.h"

namespace ScreenParts {
class TextButton;
}  // namespace ScreenParts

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

/// The records screen, three pages under three tabs at its top: 戦績, the statistics and
/// one line per yaku in one scrolling list of 52 lines (the page it opens on, at its top);
/// 成績, the human's statistics from the saved match logs and the records, worked out
/// when that tab is first chosen; and 牌譜, the saved matches newest first (date, place,
/// points), each opening its replay through openReplay. A close button. The records are read once, when it is
/// built. A modal full-screen panel: it dims what is beneath (black at 178) and takes
/// every touch outside its buttons and lists, whether it is pushed on the scene's panel
/// stack (with Veil::Clear, as it dims itself) or added.
class HistoryLayer : public engine::ColorLayer {
public:
    /// closeCallback runs once, when the close button is first pressed, after the screen
    /// has removed itself. logFolder holds the match logs the 成績 page reads.
    static HistoryLayer* create(std::function<void()> closeCallback = {},
                                std::filesystem::path logFolder = PlayStats::playLogFolder());
    HistoryLayer() = default;

    bool init();
    /// The panel with its title, list background and scrolling list.
    engine::Sprite* getHistorySprite();

    engine::Sprite* getPanel() const { return panel_; }
    engine::ScrollView* getList() const { return list_; }
    /// The 成績 page; null until its tab is first chosen.
    engine::ScrollView* getStatsList() const { return stats_; }
    /// Shows page 0 (戦績), 1 (成績) or 2 (牌譜) and lights its tab.
    void showPage(int page);
    int getPage() const { return page_; }
    /// The tab of page 0, 1 or 2, named "tab-records", "tab-stats" and "tab-logs".
    ScreenParts::TextButton* getTab(int page) const { return tabs_[static_cast<size_t>(page) % tabs_.size()]; }
    /// The 牌譜 page; null until its tab is first chosen.
    engine::ScrollView* getMatchList() const { return matches_; }
    /// Named "close".
    engine::Node* getCloseButton() const { return closeButton_; }

    std::function<void()> closeCallback;
    /// Runs with a saved match's log when its line on the 牌譜 page is chosen.
    std::function<void(const std::filesystem::path&)> openReplay;

    static constexpr int kLineCount = 52;
    static constexpr float kLineHeight = 60;

private:
    std::filesystem::path logFolder_;
    engine::Sprite* panel_ = nullptr;
    engine::Node* listBack_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::ScrollView* stats_ = nullptr;
    engine::ScrollView* matches_ = nullptr;
    std::array<ScreenParts::TextButton*, 3> tabs_{};
    int page_ = 0;
    engine::Node* closeButton_ = nullptr;
};
