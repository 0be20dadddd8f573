#include "screens/HistoryLayer.h"

#include "engine/App.h"
#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "screens/HistoryManager.h"
#include "screens/SavedMatchList.h"
#include "screens/ScreenParts.h"
#include "screens/StatsPage.h"
#include "services/Log.h"

using services::format;

HistoryCell* HistoryCell::create(Enums::HistoryType type) {
    auto* cell = engine::makeNode<HistoryCell>();
    const int value = HistoryManager::loadHistoryData(type);
    if (type == Enums::HistoryType::RoleTitle) {
        cell->build(static_cast<int>(type), getHistoryName(type), nullptr);
    } else {
        // The two score records are amounts of points and the other statistics are counts, so they
        // take different units.
        const bool points = type == Enums::HistoryType::MaxScore || type == Enums::HistoryType::MinScore;
        const std::string text =
            points ? format("%s点", Common::getIntForStringWithComma(value).c_str()) : format("%d回", value);
        cell->build(static_cast<int>(type), getHistoryName(type), &text);
    }
    return cell;
}

HistoryCell* HistoryCell::create(Enums::Role role) {
    auto* cell = engine::makeNode<HistoryCell>();
    const std::string text = format("%d回", HistoryManager::loadRoleData(role));
    // The record is built for its name alone; its han, and so the closed or open flag, plays no
    // part here.
    cell->build(static_cast<int>(role), Structs::RoleDirection(role, false).name, &text);
    return cell;
}

std::string HistoryCell::getHistoryName(Enums::HistoryType type) {
    switch (type) {
        case Enums::HistoryType::PlayCount: return "対局回数";
        case Enums::HistoryType::Rank1: return "1位回数";
        case Enums::HistoryType::Rank2: return "2位回数";
        case Enums::HistoryType::Rank3: return "3位回数";
        case Enums::HistoryType::Rank4: return "4位回数";
        case Enums::HistoryType::MaxScore: return "最高得点";
        case Enums::HistoryType::MinScore: return "最低得点";
        case Enums::HistoryType::RoleTitle: return "----あがった役----";
    }
    return "";
}

// value only selects the stripe. A null valueText marks the header line, whose name is centred and
// whose value_ stays null.
void HistoryCell::build(int value, const std::string& name, const std::string* valueText) {
    // Odd and even values alternate down the whole list (the header line is 7, role 0 follows).
    setTexture(value % 2 != 0 ? "line_results_list_2.png" : "line_results_list_1.png");
    const engine::Size c = getContentSize();
    name_ = ScreenParts::label(name, 30);
    const engine::Size t = name_->getContentSize();
    if (valueText == nullptr) {
        name_->setPosition(c.width / 2, t.height / 2 + 15);
    } else {
        // Positions are label centres, so half the width plus 5 leaves a margin of 5 at the left;
        // the value mirrors this at the right.
        name_->setPosition(t.width / 2 + 5, t.height / 2 + 15);
        value_ = ScreenParts::label(*valueText, 30);
        const engine::Size u = value_->getContentSize();
        value_->setPosition(c.width - u.width / 2 - 5, u.height / 2 + 15);
        addChild(value_);
    }
    addChild(name_);
}

HistoryLayer* HistoryLayer::create(std::function<void()> closeCallback, std::filesystem::path logFolder) {
    auto* layer = engine::makeNode<HistoryLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->logFolder_ = std::move(logFolder);
    layer->init();
    return layer;
}

bool HistoryLayer::init() {
    const engine::Size v = engine::App::shared().visibleSize();
    ScreenParts::makeModal(this);

    panel_ = getHistorySprite();
    if (panel_ == nullptr) return false;
    const engine::Size p = panel_->getContentSize();
    panel_->setPosition(v.width / 2, v.height - p.height / 2 - 15);
    addChild(panel_, 1);

    engine::Button* close = ScreenParts::onceButton("btn_close_off.png", "btn_close_on.png",
                                                    Enums::SoundEffectType::BtnTap, [this] {
                                                        // Removal can destroy this layer together with
                                                        // closeCallback, so the callback is copied first and
                                                        // no member is touched after removeFromParent.
                                                        auto callback = closeCallback;
                                                        removeFromParent();
                                                        if (callback) callback();
                                                    });
    if (close != nullptr) {
        const engine::Size b = close->getContentSize();
        const float panelRight = v.width / 2 + p.width / 2;
        // The panel hangs 15 below the top of the visible area, so its bottom is at that height
        // less 15 and p.height. The button sits 10 below that, its right edge level with the
        // panel's.
        const float panelBottom = v.height - 15 - p.height;
        close->setName("close");
        close->setPosition(panelRight - b.width / 2, panelBottom - 10 - b.height / 2);
        addChild(close, 1);
    }
    closeButton_ = close;
    return true;
}

engine::Sprite* HistoryLayer::getHistorySprite() {
    engine::Sprite* panel = engine::Sprite::create("bg_results.png");
    if (panel == nullptr) return nullptr;
    const engine::Size p = panel->getContentSize();

    // The tabs stand in the title band, where the title stood.
    const char* names[3] = {"tab-records", "tab-stats", "tab-logs"};
    const char* captions[3] = {"戦績", "成績", "牌譜"};
    for (int page = 0; page < 3; ++page) {
        auto* tab = ScreenParts::TextButton::create(captions[page], 32, {170, 60}, [this, page] { showPage(page); });
        tab->setName(names[page]);
        tab->setPosition(p.width / 2 + 185.0f * static_cast<float>(page - 1), p.height - 50);
        tab->setLit(page == 0);
        panel->addChild(tab);
        tabs_[static_cast<size_t>(page)] = tab;
    }

    engine::Sprite* back = engine::Sprite::create("bg_history_list.png");
    if (back == nullptr) return panel;
    const engine::Size l = back->getContentSize();
    back->setPosition(p.width / 2, l.height / 2 + 4);
    panel->addChild(back);
    listBack_ = back;

    constexpr float kContent = kLineCount * kLineHeight;
    list_ = engine::ScrollView::create({l.width, l.height - 4});
    // Centred 2 below the middle of the background: its bottom on the background's bottom.
    list_->setPosition(0, 0);
    list_->setInnerContainerSize({l.width, kContent});
    back->addChild(list_);

    for (int k = 0; k < kLineCount; ++k) {
        HistoryCell* cell = k < 8 ? HistoryCell::create(static_cast<Enums::HistoryType>(k))
                                  : HistoryCell::create(static_cast<Enums::Role>(k - 8));
        cell->setPosition(l.width / 2, kContent - kLineHeight * static_cast<float>(k) - kLineHeight / 2);
        list_->addChild(cell);
    }
    list_->jumpToTop();
    return panel;
}

void HistoryLayer::showPage(int page) {
    page_ = page >= 0 && page < 3 ? page : 0;
    for (int k = 0; k < 3; ++k) {
        if (tabs_[static_cast<size_t>(k)] != nullptr) tabs_[static_cast<size_t>(k)]->setLit(k == page_);
    }
    if (listBack_ == nullptr) return;
    if (page_ == 1 && stats_ == nullptr) {
        const engine::Size l = listBack_->getContentSize();
        stats_ = StatsPage::create(PlayStats::computeFolder(logFolder_, HistoryManager::loadStoredRecords()),
                                   {l.width, l.height - 4});
        stats_->setName("stats");
        listBack_->addChild(stats_);
    }
    if (page_ == 2 && matches_ == nullptr) {
        const engine::Size l = listBack_->getContentSize();
        matches_ = SavedMatchList::create(SavedMatchList::entries(logFolder_, PlayStats::kKeptLogs), {l.width, l.height - 4},
                                          [this](const std::filesystem::path& log) {
                                              if (openReplay) openReplay(log);
                                          });
        matches_->setName("matches");
        listBack_->addChild(matches_);
    }
    if (list_ != nullptr) list_->setVisible(page_ == 0);
    if (stats_ != nullptr) stats_->setVisible(page_ == 1);
    if (matches_ != nullptr) matches_->setVisible(page_ == 2);
}
