#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/Widgets.h"
#include "screens/HistoryLayer.h"
#include "screens/ScreenParts.h"
#include "support/TestSupport.h"

namespace {

using Enums::HistoryType;
using Enums::Role;
using screens_testing::ScreensTest;

class RecordsScreen : public ScreensTest {
protected:
    static std::vector<HistoryCell*> cells(HistoryLayer* screen) {
        std::vector<HistoryCell*> out;
        for (engine::Node* n : screen->getList()->getInnerContainer()->getChildren()) {
            if (auto* c = dynamic_cast<HistoryCell*>(n)) out.push_back(c);
        }
        return out;
    }
    static std::string valueOf(HistoryCell* cell) {
        return cell->getValueLabel() != nullptr ? cell->getValueLabel()->getString() : "";
    }
};

TEST_F(RecordsScreen, ListsTheStatisticsThenEveryYaku) {
    HistoryManager::saveHistoryData(1, 32400);
    HistoryManager::saveHistoryData(4, -12300);
    HistoryManager::saveRoleData(std::vector<Role>{Role::Reach, Role::Dora, Role::Dora, Role::Chiho});
    HistoryLayer* screen = show(HistoryLayer::create());

    const engine::Rect panel = worldBox(screen->getPanel());
    EXPECT_FLOAT_EQ(panel.maxY(), 1136 - 15);
    EXPECT_FLOAT_EQ(panel.midX(), 320);
    const engine::Rect close = worldBox(screen->getCloseButton());
    EXPECT_FLOAT_EQ(close.maxX(), panel.maxX());
    EXPECT_FLOAT_EQ(close.maxY(), panel.minY() - 10);
    EXPECT_NE(findLabel(screen->getPanel(), "戦績"), nullptr);

    const auto list = cells(screen);
    ASSERT_EQ(list.size(), 52u);
    EXPECT_EQ(screen->getList()->getInnerContainerSize().height, 3120);
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_FLOAT_EQ(list[k]->getPositionY(), 3120 - 60.0f * k - 30) << k;
        // Line k holds value k (a history type) or k - 8 (a yaku): odd and even alternate.
        const int value = k < 8 ? static_cast<int>(k) : static_cast<int>(k) - 8;
        EXPECT_TRUE(shows(list[k], value % 2 ? "line_results_list_2.png" : "line_results_list_1.png")) << k;
        // Neighbours differ, across the header and the first yaku line too.
        if (k > 0) {
            EXPECT_NE(shows(list[k], "line_results_list_1.png"), shows(list[k - 1], "line_results_list_1.png")) << k;
        }
    }
    const std::pair<size_t, std::pair<const char*, const char*>> expected[] = {
        {0, {"対局回数", "2回"}},  {1, {"1位回数", "1回"}},      {2, {"2位回数", "0回"}},
        {4, {"4位回数", "1回"}},   {5, {"最高得点", "32,400点"}}, {6, {"最低得点", "-12,300点"}},
        {7, {"----あがった役----", ""}},                          {8, {"立直", "1回"}},
        {9, {"一発", "0回"}},      {23, {"ドラ", "1回"}},         {51, {"地和", "1回"}},
    };
    for (const auto& [k, row] : expected) {
        EXPECT_EQ(list[k]->getNameLabel()->getString(), row.first) << k;
        EXPECT_EQ(valueOf(list[k]), row.second) << k;
    }
    // The header line centres its name; the others hang it 5 in from the left.
    EXPECT_FLOAT_EQ(list[7]->getNameLabel()->getPositionX(), list[7]->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(worldBox(list[0]->getNameLabel()).minX(), worldBox(list[0]).minX() + 5);
    EXPECT_FLOAT_EQ(worldBox(list[0]->getValueLabel()).maxX(), worldBox(list[0]).maxX() - 5);
}

TEST_F(RecordsScreen, AFreshInstallationShowsZeroEverywhere) {
    HistoryLayer* screen = show(HistoryLayer::create());
    const auto list = cells(screen);
    for (size_t k = 0; k < list.size(); ++k) {
        if (k == 7) continue;
        EXPECT_EQ(valueOf(list[k]), k == 5 || k == 6 ? "0点" : "0回") << k;
    }
}

// The list opens at its top, reaches its last line, and goes no further.
TEST_F(RecordsScreen, ScrollsFromTheTopToTheLastLineAndNoFurther) {
    HistoryLayer* screen = show(HistoryLayer::create());
    engine::ScrollView* list = screen->getList();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    const engine::Rect view = worldBox(list);
    const auto lines = cells(screen);
    EXPECT_FLOAT_EQ(worldBox(lines.front()).maxY(), view.maxY());

    list->setScrollOffset(100000);
    frame();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 3120 - view.size.height);
    EXPECT_FLOAT_EQ(worldBox(lines.back()).minY(), view.minY());
    // A drag further up moves nothing.
    const engine::Vec2 middle{view.midX(), view.midY()};
    app().touchBegan(middle);
    for (int i = 1; i <= 10; ++i) {
        app().touchMoved({middle.x, middle.y + 30.0f * i});
        frame();
    }
    app().touchEnded({middle.x, middle.y + 300});
    wait(0.5f);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 3120 - view.size.height);
}

// Nothing on the title behind the open screen reacts, whether the screen is on the
// panel stack or simply added; the close button removes it.
TEST_F(RecordsScreen, BlocksTheTitleBehindUntilClosed) {
    int behind = 0;
    auto* button = engine::Button::create("btn_close_off.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(320, 40);
    button->addTouchEventListener([&](engine::Button*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended) ++behind;
    });
    scene->addChild(button);
    for (const bool onStack : {true, false}) {
        SCOPED_TRACE(onStack ? "on the panel stack" : "added");
        int closed = 0;
        HistoryLayer* screen = HistoryLayer::create([&] { ++closed; });
        if (onStack) {
            show(screen);
        } else {
            scene->addChild(screen, 5);
            frame();
        }
        app().tap({320, 40});
        app().tap({320, 600});  // on the list
        frame();
        EXPECT_EQ(behind, 0);

        app().tap(centreOf(screen->getCloseButton()));
        frame();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(scene->panels().size(), 0u);
        app().tap({320, 40});
        frame();
        EXPECT_EQ(behind, 1);
        behind = 0;
    }
    EXPECT_EQ(played("btn_tap.mp3"), 2);
}

// The 成績 tab works the statistics out on first being chosen and shows them labelled;
// the 戦績 tab goes back to the list as it was.
TEST_F(RecordsScreen, TheStatisticsTabShowsTheFiguresOfTheLogs) {
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    EXPECT_EQ(screen->getStatsList(), nullptr);
    EXPECT_TRUE(screen->getTab(0)->isLit());
    app().tap(centreOf(screen->getTab(1)));
    frame();
    engine::ScrollView* stats = screen->getStatsList();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(screen->getPage(), 1);
    EXPECT_TRUE(screen->getTab(1)->isLit());
    EXPECT_FALSE(screen->getTab(0)->isLit());
    EXPECT_FALSE(screen->getList()->isVisible());
    EXPECT_EQ(worldBox(stats), worldBox(screen->getList()));

    engine::Node* page = stats->getInnerContainer();
    for (const char* text : {"直近2戦・5局の牌譜から", "平均 2.00位（直近2戦）", "40.0%", "2,950点", "7,700点", "50.0%",
                             "立直", "※ 読めなかった牌譜 2件は集計に入っていません"}) {
        EXPECT_NE(findLabel(page, text), nullptr) << text;
    }
    // One first and one third place: two bars of the same height, none for 2nd and 4th.
    std::vector<float> heights;
    for (engine::Node* section : page->getChildren()) {
        if (engine::Node* bars = section->getChildByName("rank-bars")) {
            for (int k = 1; k <= 4; ++k) {
                heights.push_back(bars->getChildByName("rank-bar-" + std::to_string(k))->getContentSize().height);
            }
        }
        if (engine::Node* chart = section->getChildByName("points-chart")) {
            // 21200 then 28300: the line rises from the older match to the newer.
            EXPECT_LT(chart->getChildByName("point-1")->getPositionY(), chart->getChildByName("point-2")->getPositionY());
            EXPECT_EQ(chart->getChildByName("point-3"), nullptr);
        }
    }
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_GT(heights[0], 0);
    EXPECT_EQ(heights[0], heights[2]);
    EXPECT_EQ(heights[1], 0);
    EXPECT_EQ(heights[3], 0);

    app().tap(centreOf(screen->getTab(0)));
    frame();
    EXPECT_TRUE(screen->getList()->isVisible());
    EXPECT_FALSE(stats->isVisible());
}

TEST_F(RecordsScreen, NoLogsAndNoRecordsShowEmptyFiguresWithoutFailing) {
    testing_support::TempDir empty;
    HistoryLayer* screen = show(HistoryLayer::create({}, empty.path() / "logs"));
    screen->showPage(1);
    frame();
    engine::Node* page = screen->getStatsList()->getInnerContainer();
    for (const char* text : {"保存された牌譜がありません", "まだ対局がありません", "—", "まだ和了がありません"}) {
        EXPECT_NE(findLabel(page, text), nullptr) << text;
    }
}

// The 牌譜 tab lists the saved matches newest first with the date, the human's place and
// points (a dash where a log says none); choosing one asks for its replay.
TEST_F(RecordsScreen, TheLogsTabListsTheSavedMatchesAndOpensOne) {
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    std::vector<std::filesystem::path> opened;
    screen->openReplay = [&](const std::filesystem::path& log) { opened.push_back(log); };
    EXPECT_EQ(screen->getMatchList(), nullptr);
    app().tap(centreOf(screen->getTab(2)));
    frame();
    engine::ScrollView* matches = screen->getMatchList();
    ASSERT_NE(matches, nullptr);
    EXPECT_TRUE(screen->getTab(2)->isLit());
    EXPECT_FALSE(screen->getList()->isVisible());
    const char* const lines[] = {"2027-01-04 10:00 UTC  ―", "2027-01-03 10:00 UTC  ―", "2027-01-02 10:00 UTC  1位  28,300点",
                                 "2027-01-01 10:00 UTC  3位  21,200点"};
    for (int k = 0; k < 4; ++k) {
        engine::Node* line = matches->getInnerContainer()->getChildByName("match-" + std::to_string(k));
        ASSERT_NE(line, nullptr) << k;
        EXPECT_NE(findLabel(line, lines[k]), nullptr) << lines[k];
    }
    app().tap(centreOf(matches->getInnerContainer()->getChildByName("match-2")));
    frame();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].filename(), "20270102-100000-0001.json");
}

}  // namespace
