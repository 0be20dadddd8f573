#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "model/MatchRules.h"
#include "screens/ResultLayer.h"
#include "screens/ScoreLayer.h"
#include "seat/PlayerManager.h"
#include "support/HandMaker.h"
#include "table/PiSprite.h"

namespace {

using Enums::Role;
using screens_testing::ScreensTest;

class ResultScreen : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        GameManager* table = GameManager::getInstance();
        table->setLead(Enums::Right);  // the human does not deal
        // Two indicators face up (one replacement draw): 6s and 1m make 7s and 2m dora;
        // the ura indicators 3s and 5p make 4s and 6p ura dora.
        table->rinshanCount = 1;
        table->doraList = {Common::makePi(14), Common::makePi(0), Common::makePi(5), Common::makePi(6), Common::makePi(7)};
        table->uraDoraList = {Common::makePi(11), Common::makePi(22), Common::makePi(5), Common::makePi(6),
                              Common::makePi(7)};
        table->thousandStick = 2;
        table->hundredStick = 3;
    }

    /// The human's riichi self-draw on 2m: 234m 345678s 77s 406p (a red five), waiting on
    /// 2m-5m. Reach MenzenTsumo Pinfu Tanyao, five dora (7s three times, 2m, the red
    /// five), two ura dora: 11 han, 24000 and the sanbaiman stamp.
    struct Win {
        Structs::PlayerData winner;
        ResultLayer::WinContext context;
    };
    static Win riichiTsumo(Enums::PlayerPosition seat = Enums::Self, bool doubleReach = false) {
        Structs::PlayerData player;
        player.position = seat;
        player.piList = HandNotation::tiles("34m345678s77s406p2m");
        player.isReach = true;
        player.isDoubleReach = doubleReach;
        player.isFirstTurn = false;
        Win win{player, {true, true}};
        win.winner.piState = PlayerManager::getPiState(player, true);
        return win;
    }

    static std::vector<PiSprite*> tilesIn(engine::Node* row) {
        std::vector<PiSprite*> out;
        for (engine::Node* n : row->getChildren()) {
            if (auto* t = dynamic_cast<PiSprite*>(n)) out.push_back(t);
        }
        return out;
    }
    /// The x of every mark with that picture in a row, left to right.
    std::vector<float> marksIn(engine::Node* row, const std::string& picture) {
        std::vector<float> xs;
        for (engine::Node* n : row->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s != nullptr && !dynamic_cast<PiSprite*>(n) && shows(s, picture)) {
                xs.push_back(s->getPositionX() - s->getContentSize().width / 2);
            }
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

TEST_F(ResultScreen, LaysOutTheWholeWin) {
    const Win win = riichiTsumo();
    ASSERT_EQ(win.winner.piState.score, 24000);
    ResultLayer* screen = show(ResultLayer::create(win.winner, [] {}, win.context));
    engine::Sprite* plate = screen->getPlate();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getName(), "result_bg");
    EXPECT_EQ(centreOf(plate), engine::Vec2(320, 668));
    const engine::Rect bg = worldBox(plate);

    // Stage and winner at the top.
    ASSERT_NE(findLabel(plate, "東1局"), nullptr);
    EXPECT_FLOAT_EQ(worldBox(findLabel(plate, "東1局")).maxY(), bg.maxY() - 9);
    EXPECT_NE(findLabel(plate, "あなた"), nullptr);

    // The yaku list: the yaku, then one ドラ row for four dora (the red five among them),
    // then the 裏ドラ row; striped odd/even.
    ResultRoleListLayer* list = screen->getRoleList();
    const std::vector<std::string> rows = {"立直", "1翻", "門前清自摸和", "1翻", "平和", "1翻", "断么九", "1翻",
                                           "ドラ", "5翻", "裏ドラ", "2翻"};
    std::vector<std::string> rowTexts;
    for (engine::Sprite* row : list->getRows()) {
        for (const auto& t : texts(row)) rowTexts.push_back(t);
    }
    EXPECT_EQ(rowTexts, rows);
    for (size_t r = 0; r < list->getRows().size(); ++r) {
        EXPECT_TRUE(shows(list->getRows()[r], r % 2 ? "line_results_list_1.png" : "line_results_list_2.png")) << r;
        EXPECT_FLOAT_EQ(worldBox(list->getRows()[r]).maxY(), worldBox(list->getList()).maxY() - 60.0f * r) << r;
    }

    // Fu, han and points below the list; the footer with the sticks.
    engine::Node* footer = nullptr;
    for (engine::Node* n : plate->getChildren()) {
        if (shows(dynamic_cast<engine::Sprite*>(n), "footer_results.png")) footer = n;
    }
    ASSERT_NE(footer, nullptr);
    EXPECT_FLOAT_EQ(worldBox(footer).minY(), bg.minY() + 4);
    EXPECT_FLOAT_EQ(worldBox(list).minY(), worldBox(footer).maxY() + 76);
    const auto footerTexts = texts(footer);
    EXPECT_EQ(footerTexts, (std::vector<std::string>{"×2", "×3", "+2900点"}));
    engine::Node* fu = plate->getChildByName("result_fu");
    ASSERT_NE(fu, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(fu)->getString(), "20符");
    EXPECT_FLOAT_EQ(worldBox(fu).maxY(), worldBox(list).minY() - 20);
    EXPECT_FLOAT_EQ(worldBox(fu).minX(), bg.minX() + 20);
    auto* han = static_cast<engine::Label*>(plate->getChildByName("result_han"));
    EXPECT_EQ(han->getString(), "11翻");
    EXPECT_FLOAT_EQ(worldBox(han).minX(), worldBox(fu).maxX() + 90);
    auto* points = static_cast<engine::Label*>(plate->getChildByName("result_points"));
    EXPECT_EQ(points->getString(), "24000点");
    EXPECT_FLOAT_EQ(worldBox(points).maxX(), bg.maxX() - 20);
    EXPECT_FLOAT_EQ(points->getPositionY(), fu->getPositionY() + 4);

    // The rows of tiles: melds (none), hand, dora, stacked up from the list.
    EXPECT_FLOAT_EQ(worldBox(screen->getMeldRow()).minY(), worldBox(list).maxY() + 15);
    EXPECT_FLOAT_EQ(worldBox(screen->getHandRow()).minY(), worldBox(screen->getMeldRow()).maxY() + 5);
    EXPECT_FLOAT_EQ(worldBox(screen->getDoraRow()).minY(), worldBox(screen->getHandRow()).maxY() + 5);

    // The hand as held, the winning tile 4 apart; each tile 40 × 64.
    const auto hand = tilesIn(screen->getHandRow());
    ASSERT_EQ(hand.size(), 14u);
    for (size_t i = 0; i < hand.size(); ++i) {
        EXPECT_FLOAT_EQ(hand[i]->getPositionX(), 40.0f * i + (i == 13 ? 4 : 0)) << i;
        EXPECT_EQ(hand[i]->piData.order, win.winner.piList[i].order) << i;
        EXPECT_FLOAT_EQ(worldBox(hand[i]).size.width, 40) << i;
        EXPECT_FLOAT_EQ(worldBox(hand[i]).size.height, 64) << i;
    }
    // Dora marks on the three 7s, the red 5p and 2m; ura marks on 4s and 6p.
    EXPECT_EQ(marksIn(screen->getHandRow(), "icon_dora_small.png"), (std::vector<float>{240, 320, 360, 440, 524}));
    EXPECT_EQ(marksIn(screen->getHandRow(), "icon_uradora_small.png"), (std::vector<float>{120, 480}));

    // The dora row shows the dora themselves, then the ura dora after their icon.
    std::vector<int> shown;
    for (PiSprite* t : tilesIn(screen->getDoraRow())) shown.push_back(t->piData.order);
    EXPECT_EQ(shown, (std::vector<int>{15, 1, 12, 23}));
    EXPECT_EQ(spritesShowing(screen->getDoraRow(), "icon_uradora.png").size(), 1u);

    // The buttons and the stamp come 0.5 s later.
    EXPECT_EQ(screen->getNextButton(), nullptr);
    EXPECT_EQ(plate->getChildByName("result_stamp"), nullptr);
    wait(0.5f);
    ASSERT_NE(screen->getNextButton(), nullptr);
    ASSERT_NE(screen->getShareButton(), nullptr);
    EXPECT_FLOAT_EQ(screen->getShareButton()->getPositionY(), screen->getNextButton()->getPositionY());
    auto* stamp = static_cast<engine::Sprite*>(plate->getChildByName("result_stamp"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(shows(stamp, "stamp_sanbaiman.png"));
    EXPECT_GT(stamp->getScale(), 1.3f);  // it starts at 1.5 and springs to 1
    wait(1.1f);
    EXPECT_FLOAT_EQ(stamp->getScale(), 1.0f);

    // The list ends above the buttons, and scrolls to its last row and fu line.
    engine::ScrollView* scroll = list->getList();
    EXPECT_GE(worldBox(scroll).minY(), worldBox(screen->getNextButton()).maxY());
    EXPECT_GE(worldBox(scroll).minY(), worldBox(screen->getShareButton()).maxY());
    scroll->setScrollOffset(scroll->getMaxScrollOffset());
    frame();
    EXPECT_GE(worldBox(list->getRows().back()).minY(), worldBox(scroll).minY());
    EXPECT_GE(worldBox(list->getMarkLabels().back()).minY(), worldBox(scroll).minY());
    EXPECT_LE(worldBox(list->getMarkLabels().back()).minY(), worldBox(scroll).minY() + 40);
}

TEST_F(ResultScreen, ShowsTheFuOfTheReadingLineByLine) {
    GameManager* table = GameManager::getInstance();
    table->doraList = {Common::makePi(30)};
    table->uraDoraList = {Common::makePi(30)};
    table->rinshanCount = 0;
    // A white pon, 234m 567p 345s, won by ron on a single 9s: 20 + 4 + 2 = 26 fu.
    Structs::PlayerData player;
    player.position = Enums::Front;
    player.piList = HandNotation::tiles("234m567p345s9s9s");
    player.squealList = {{HandNotation::tiles("555z"), Structs::SquealType::Pon, Enums::Left}};
    player.isFirstTurn = false;
    const ResultLayer::WinContext context{true, false};
    player.piState = PlayerManager::getPiState(player, false);
    ASSERT_EQ(player.piState.mark, 26);

    ResultLayer* screen = show(ResultLayer::create(player, {}, context));
    std::string lines;
    for (engine::Label* l : screen->getRoleList()->getMarkLabels()) lines += l->getString() + "|";
    EXPECT_EQ(lines,
              "副底|20符|雀頭 99索|0符|順子 234萬|0符|順子 345索|0符|順子 567筒|0符|ポン 白白白|4符|"
              "待ち（単騎）|2符|計 26符 → 切り上げ 30符|");
    // The figure beside the han is the fu that was paid, not the sum.
    EXPECT_EQ(static_cast<engine::Label*>(screen->getPlate()->getChildByName("result_fu"))->getString(), "30符");
    // Without the way the hand was won, the screen works it out from the record.
    ResultLayer* plain = ResultLayer::create(player, {});
    std::string inferred;
    for (engine::Label* l : plain->getRoleList()->getMarkLabels()) inferred += l->getString() + "|";
    EXPECT_EQ(inferred, lines);
    // The melds stand right-aligned 20 in from the plate.
    EXPECT_FLOAT_EQ(worldBox(screen->getMeldRow()).maxX(), worldBox(screen->getPlate()).maxX() - 20);
    EXPECT_FLOAT_EQ(worldBox(screen->getMeldRow()).size.width, 120);
}

// Whatever the hand, the lines shown add up to the fu it was paid by, told how it was won
// or not; told, they are the winning reading's own.
TEST_F(ResultScreen, FuLinesAlwaysAddUpToThePaidFu) {
    GameManager::getInstance()->rinshanCount = 0;
    testing_support::HandMaker maker(1223);
    int shown = 0, worked = 0;
    for (int i = 0; i < 600; ++i) {
        Structs::PlayerData player = maker.complete(i % 4);
        player.position = static_cast<Enums::PlayerPosition>(maker.pick(4));
        player.isFirstTurn = false;
        const ResultLayer::WinContext context{true, maker.pick(2) == 0};
        player.piState = PlayerManager::getPiState(player, context.isTsumo);
        if (player.piState.handState != 2 || player.piState.roleList.empty()) continue;
        for (const bool known : {true, false}) {
            ResultLayer::WinContext given = context;
            given.known = known;
            const auto b = ResultLayer::getMarkBreakdown(player, given);
            if (b.lines.empty()) {
                ASSERT_FALSE(known) << i;  // told, the lines are always there
                continue;
            }
            int sum = 0;
            for (const auto& line : b.lines) sum += line.mark;
            ASSERT_EQ(sum, player.piState.mark) << i << (known ? " told" : " worked out");
            ASSERT_EQ(b.total, player.piState.mark) << i;
            (known ? shown : worked)++;
        }
    }
    EXPECT_GT(shown, 200);
    // Working the way out finds it whenever a ron and a self-draw are not paid alike.
    EXPECT_GT(worked, shown / 2);
}

// The records count the human's wins only, once per screen, and closing runs the
// callback once however often the next button is pressed.
TEST_F(ResultScreen, RecordsTheHumansWinOnceAndClosesOnce) {
    int closed = 0;
    const Win win = riichiTsumo();
    ResultLayer* screen = show(ResultLayer::create(win.winner, [&] { ++closed; }, win.context));
    wait(0.5f);
    const engine::Vec2 next = centreOf(screen->getNextButton());
    app().tap(next);
    app().tap(next);
    frame();
    app().tap(next);
    frame();
    EXPECT_EQ(closed, 1);
    // close() called twice in a row (a step firing twice) closes once as well.
    int closedAgain = 0;
    ResultLayer* another = show(ResultLayer::create(win.winner, [&] { ++closedAgain; }, win.context));
    another->close();
    another->close();
    frame();
    EXPECT_EQ(closedAgain, 1);
    EXPECT_EQ(played("cancel.mp3"), 1);
    EXPECT_EQ(scene->panels().size(), 0u);
    // One count per screen: two screens of this win, two counts.
    for (Role role : {Role::Reach, Role::MenzenTsumo, Role::Pinfu, Role::Tanyao, Role::Dora, Role::UraDora}) {
        EXPECT_EQ(HistoryManager::loadRoleData(role), 2) << static_cast<int>(role);
    }
}

// The chain the match builds: the result's close opens the score change, which applies
// the payments. However the next button is pressed, they are applied once.
TEST_F(ResultScreen, TheWinIsPaidOnceThroughTheChainOfScreens) {
    const Win win = riichiTsumo();
    Structs::ScoreFluctuation paid;
    paid.self = 24000 + 2900 + 2000;
    paid.right = -12000 - 300;
    paid.front = paid.left = -6000 - 300;
    int scoreScreens = 0;
    ResultLayer* screen = show(ResultLayer::create(
        win.winner,
        [&] {
            // As the match does: it pays as the result closes, the score screen shows it.
            ++scoreScreens;
            MatchRules::applyPayments(*GameManager::getInstance(), paid);
            scene->panels().push(ScoreLayer::create(paid, [] {}), 10);
        },
        win.context));
    wait(0.5f);
    const engine::Vec2 next = centreOf(screen->getNextButton());
    app().touchBegan(next);
    app().touchEnded(next);
    app().touchBegan(next);
    app().touchEnded(next);
    frame();
    app().tap(next);  // where the button was: now the score screen's dim
    wait(2.5f);
    EXPECT_EQ(scoreScreens, 1);
    EXPECT_EQ(scene->panels().size(), 1u);
    EXPECT_EQ(GameManager::getInstance()->allScore.self.score, 25000 + 28900);
    EXPECT_EQ(GameManager::getInstance()->allScore.right.score, 25000 - 12300);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Reach), 1);
}

TEST_F(ResultScreen, AComputerWinHasNoShareButtonAndWritesNothing) {
    const Win win = riichiTsumo(Enums::Left);
    ResultLayer* screen = show(ResultLayer::create(win.winner, [] {}, win.context));
    wait(0.6f);
    EXPECT_NE(screen->getNextButton(), nullptr);
    EXPECT_EQ(screen->getShareButton(), nullptr);
    EXPECT_NE(findLabel(screen, "上家"), nullptr);
    for (int r = 0; r < Enums::kRoleCount; ++r) EXPECT_EQ(HistoryManager::loadRoleData(static_cast<Role>(r)), 0);
}

TEST_F(ResultScreen, UraDoraShowOnlyAfterRiichi) {
    // Double riichi counts its ura dora like riichi: the plate shows where they come from.
    const Win doubled = riichiTsumo(Enums::Self, true);
    ASSERT_TRUE(std::count(doubled.winner.piState.roleList.begin(), doubled.winner.piState.roleList.end(),
                           Role::UraDora) == 2);
    ResultLayer* screen = ResultLayer::create(doubled.winner, {}, doubled.context);
    EXPECT_EQ(spritesShowing(screen->getDoraRow(), "icon_uradora.png").size(), 1u);
    EXPECT_EQ(marksIn(screen->getHandRow(), "icon_uradora_small.png").size(), 2u);

    // Without riichi: no ura icon, no ura tiles, no ura marks, no 裏ドラ row.
    Structs::PlayerData open = riichiTsumo().winner;
    open.piState.roleList = {Role::Tanyao, Role::Dora};
    ResultLayer* plain = ResultLayer::create(open, {});
    EXPECT_TRUE(spritesShowing(plain->getDoraRow(), "icon_uradora.png").empty());
    EXPECT_TRUE(marksIn(plain->getHandRow(), "icon_uradora_small.png").empty());
    EXPECT_EQ(tilesIn(plain->getDoraRow()).size(), 2u);
    EXPECT_EQ(texts(plain->getRoleList()->getRows().back()), (std::vector<std::string>{"ドラ", "1翻"}));

    // No dora at all: no dora row in the list, the dora still shown on the plate.
    open.piState.roleList = {Role::Tanyao};
    ResultLayer* none = ResultLayer::create(open, {});
    EXPECT_EQ(none->getRoleList()->getRows().size(), 1u);
    EXPECT_EQ(tilesIn(none->getDoraRow()).size(), 2u);
}

TEST_F(ResultScreen, StampsFollowThePointsOfALimitHand) {
    struct Case {
        int score;
        bool dealer;
        const char* stamp;
    };
    const Case cases[] = {
        {7700, false, ""},  {8000, false, "stamp_mangan.png"},   {11600, true, ""},
        {12000, true, "stamp_mangan.png"},  {12000, false, "stamp_haneman.png"}, {18000, true, "stamp_haneman.png"},
        {16000, false, "stamp_baiman.png"}, {24000, false, "stamp_sanbaiman.png"}, {24000, true, "stamp_baiman.png"},
        {36000, true, "stamp_sanbaiman.png"},  {32000, false, "stamp_yakuman.png"}, {48000, true, "stamp_yakuman.png"},
        {32000, true, ""},  {9600, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ResultLayer::stampPicture(c.score, c.dealer), c.stamp) << c.score << (c.dealer ? " dealer" : "");
    }
}

}  // namespace
