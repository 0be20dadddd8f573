#include <gtest/gtest.h>

#include <optional>

#include "TableFixture.h"
#include "engine/Label.h"
#include "engine/Widgets.h"
#include "table/GameInfoLayer.h"
#include "table/SeatPlate.h"

namespace {

using engine::Vec2;

class CentrePanel : public table_testing::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // The panel lays out its dora display while it is created, so the five indicators must be
        // in the table state before create.
        GameManager::getInstance()->doraList = tiles("3m7z1p9s4z");
        panel = GameInfoLayer::create();
        ASSERT_NE(panel, nullptr);
        panel->setPosition(320, 668);
        scene->addChild(panel);
    }
    std::string text(const std::string& name) const {
        // A missing child and a child of another type both give a null label here, so a wrong name
        // fails with "(none)" in the message instead of crashing.
        auto* label = dynamic_cast<engine::Label*>(panel->background->getChildByName(name));
        return label != nullptr ? label->getString() : "(none)";
    }
    std::string restText() const {
        return static_cast<engine::Label*>(panel->background->getChildByTag(0))->getString();
    }
    engine::Sprite* windIcon() const {
        return static_cast<engine::Sprite*>(panel->background->getChildByName("stageImage"));
    }
    // The dora display's tiles: the lower row first, then the indicators.
    std::vector<PiSprite*> doraTiles() const {
        std::vector<PiSprite*> out;
        // The cast is unchecked: it holds only while doraLayer has no children other than
        // PiSprite.
        for (engine::Node* n : panel->doraLayer->getChildren()) out.push_back(static_cast<PiSprite*>(n));
        return out;
    }
    GameInfoLayer* panel = nullptr;
};

TEST_F(CentrePanel, ItIsLaidOutTopDownAndStartsAtEast1WithTheWallCountHiddenUntilTheDeal) {
    EXPECT_EQ(panel->getContentSize(), engine::Size(283, 445));
    EXPECT_EQ(panel->background->getPosition(), Vec2(141.5f, 445 - 165 - 15));
    EXPECT_FALSE(panel->background->getChildByTag(0)->isVisible()) << "no 残り000 before the deal";
    EXPECT_EQ(text("stageLabel"), "東1局");
    EXPECT_TRUE(shows(windIcon(), "icon_kaze_1.png"));
    EXPECT_EQ(text("thousand_stick"), "☓0");
    EXPECT_EQ(text("hundred_stick"), "☓0");
    EXPECT_EQ(panel->squealButton()->getPosition(), Vec2(141.5f, 100 - 17.5f - 15));
    EXPECT_EQ(panel->listButton()->getPosition(), Vec2(141.5f, 67.5f - 17.5f - 17.5f - 15));
    EXPECT_EQ(panel->getButtonDisplayPosition(), Vec2(320, 668 - 222.5f + 265));
    panel->updateRestLabel(52);
    EXPECT_EQ(restText(), "残り52");
    EXPECT_TRUE(panel->background->getChildByTag(0)->isVisible());
}

TEST_F(CentrePanel, TheWindIconIsTheHumansSeatWindAndTheStageReadsAsTheTableState) {
    GameManager* table = GameManager::getInstance();
    table->stageNumber = 3;
    const std::pair<Enums::PlayerPosition, const char*> cases[] = {
        {Enums::Self, "icon_kaze_1.png"}, {Enums::Right, "icon_kaze_4.png"},
        {Enums::Front, "icon_kaze_3.png"}, {Enums::Left, "icon_kaze_2.png"}};
    // The human's wind counts the seats from the dealer round to the human. With the dealer on the
    // right that is three steps, right to front to left to self, hence the fourth wind.
    for (const auto& [lead, icon] : cases) {
        table->setLead(lead);
        panel->updateStage();
        EXPECT_TRUE(shows(windIcon(), icon)) << lead;
    }
    EXPECT_EQ(text("stageLabel"), "東3局");
}

TEST_F(CentrePanel, SticksShowWhatTheTableStateHoldsAndChangeNothingInIt) {
    GameManager* table = GameManager::getInstance();
    table->thousandStick = 2;
    table->hundredStick = 1;
    panel->updateSticks();
    EXPECT_EQ(text("thousand_stick"), "☓2");
    EXPECT_EQ(text("hundred_stick"), "☓1");
    table->thousandStick = 0;
    panel->updateSticks();
    EXPECT_EQ(text("thousand_stick"), "☓0");
    EXPECT_EQ(text("hundred_stick"), "☓1");
    EXPECT_EQ(table->hundredStick, 1);
}

TEST_F(CentrePanel, AfterAKanTheSecondIndicatorTurnsUpAndTheLowerRowStaysDown) {
    auto check = [&](int faceUp) {
        const auto dora = doraTiles();
        ASSERT_EQ(dora.size(), 10u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(shows(dora[static_cast<std::size_t>(i)], "dora_back.png"));
            EXPECT_EQ(dora[static_cast<std::size_t>(i)]->getPosition(), Vec2(19 + 38.0f * static_cast<float>(i), 31));
            PiSprite* upper = dora[static_cast<std::size_t>(5 + i)];
            EXPECT_EQ(upper->getPositionY(), 41);
            const Structs::PiData indicator = GameManager::getInstance()->doraList[static_cast<std::size_t>(i)];
            EXPECT_EQ(shows(upper, PiSprite::getTrashImage(Enums::Self, indicator)), i < faceUp) << "indicator " << i;
        }
    };
    check(1);
    GameManager::getInstance()->getRinshanHai();
    panel->setDora();
    check(2);
    EXPECT_EQ(panel->background->getChildrenCount(), 12u) << "the old display is replaced, not stacked";
}

TEST_F(CentrePanel, TheDealerSelectionSpinsForASecondThenTheRandomSourcesLowBitsPickTheDealer) {
    // Low two bits 0..3 give the human East, South, West, North: dealer self, left, front, right.
    const Enums::PlayerPosition dealers[] = {Enums::Self, Enums::Left, Enums::Front, Enums::Right};
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        services::SeededRandom probe(seed);
        const std::uint32_t r = probe.next() & 3u;
        services::setRandomSource(std::make_unique<services::SeededRandom>(seed));
        int calls = 0;
        std::optional<Enums::PlayerPosition> dealer;
        const Enums::PlayerPosition leadBefore = GameManager::getInstance()->lead;
        panel->startLeadSelect([&](Enums::PlayerPosition d) {
            ++calls;
            dealer = d;
        });
        panel->startLeadSelect([&](Enums::PlayerPosition) { calls += 100; });  // ignored while the first runs
        frame(0.5f);
        EXPECT_EQ(calls, 0);
        frame(0.49f);
        EXPECT_EQ(calls, 0);
        frame(0.02f);
        ASSERT_EQ(calls, 1) << "seed " << seed;
        frame(2.0f);
        EXPECT_EQ(calls, 1) << "once";
        EXPECT_EQ(dealer, dealers[r]);
        EXPECT_EQ(GameManager::getInstance()->lead, leadBefore) << "the match deals with the dealer, not the panel";
        EXPECT_TRUE(shows(windIcon(), "icon_kaze_" + std::to_string(r + 1) + ".png"));
        EXPECT_EQ(windIcon()->runningActionCount(), 0u);
        const std::string shown = "icon_kaze_" + std::to_string(r + 1) + ".png";
        GameManager::getInstance()->setLead(*dealer);  // as the match deals
        panel->updateStage();
        EXPECT_TRUE(shows(windIcon(), shown)) << "the icon left on screen agrees with the dealer";
    }
}

TEST_F(CentrePanel, TheCallSwitchFlipsTheTableStateAndItsPicturesAndTheListButtonOpensTheList) {
    GameManager* table = GameManager::getInstance();
    const Vec2 at = panel->nodeToWorld(panel->squealButton()->getPosition());
    // The button shows a picture when its pixels match that picture drawn at (320, 80).
    auto showsPicture = [&](const std::string& picture) {
        // The button's centre is at y 668 - 222.5 + 67.5 = 513 and x 320. Both centres are whole
        // numbers, so the button and the reference picture fall on the pixel grid alike and can be
        // compared exactly.
        engine::Sprite* reference = engine::Sprite::create(picture);
        reference->setPosition(320, 80);
        scene->addChild(reference);
        frame();
        bool same = true;
        // Samples 31 columns by 5 rows, 155 points around the centre, which is enough to tell the
        // pictures of the two states apart.
        for (float dx = -90; dx <= 90; dx += 6) {
            for (float dy = -12; dy <= 12; dy += 6) {
                same = same && *app().pixelAt(at + Vec2(dx, dy)) == *app().pixelAt(Vec2(320 + dx, 80 + dy));
            }
        }
        // The reference must go before the next comparison, or two pictures would lie on top of
        // each other at the same spot.
        reference->removeFromParent();
        return same;
    };
    EXPECT_TRUE(showsPicture("btn_squeal_off.png"));
    std::vector<bool> told;
    panel->squealCallback = [&](bool on) { told.push_back(on); };
    app().tap(at);
    EXPECT_FALSE(table->squealEnable);
    EXPECT_TRUE(showsPicture("btn_squeal_none_off.png"));
    EXPECT_FALSE(showsPicture("btn_squeal_off.png"));
    app().tap(at);
    EXPECT_TRUE(table->squealEnable);
    EXPECT_TRUE(showsPicture("btn_squeal_off.png")) << "off and on again: the pictures of the on state";
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    int opened = 0;
    panel->listCallback = [&] { ++opened; };
    const Vec2 list = panel->nodeToWorld(panel->listButton()->getPosition());
    app().touchBegan(list);
    EXPECT_EQ(opened, 0) << "buttons act on release";
    app().touchEnded(list);
    EXPECT_EQ(opened, 1);
}

// A plate by each seat, each facing its seat: wind from the dealer, the dealer mark, the
// points, the riichi stick of a seat that declared, the light on the seat to move.
TEST_F(CentrePanel, SeatPlatesTellWhoIsWhoAndWhoseTurnItIs) {
    using P = Enums::PlayerPosition;
    for (P p : {P::Self, P::Right, P::Front, P::Left}) EXPECT_FALSE(panel->seatPlate(p)->isVisible()) << "before the deal";
    std::array<GameInfoLayer::SeatFacts, 4> seats{};
    seats[static_cast<std::size_t>(P::Self)] = {24000, true};
    seats[static_cast<std::size_t>(P::Right)] = {33100, false};
    seats[static_cast<std::size_t>(P::Front)] = {18900, false};
    seats[static_cast<std::size_t>(P::Left)] = {23000, true};
    panel->showSeats(P::Right, seats, P::Front);
    struct Row {
        P seat;
        const char* wind;
        bool dealer;
        const char* points;
        bool stick;
        bool lit;
    };
    const Row rows[] = {
        {P::Self, "北", false, "24000", true, false},
        {P::Right, "東", true, "33100", false, false},
        {P::Front, "南", false, "18900", false, true},
        {P::Left, "西", false, "23000", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wind);
        SeatPlate* plate = panel->seatPlate(row.seat);
        EXPECT_TRUE(plate->isVisible());
        EXPECT_EQ(plate->windLabel()->getString(), row.wind);
        EXPECT_EQ(plate->dealerMark()->isVisible(), row.dealer);
        EXPECT_EQ(plate->pointsLabel()->getString(), row.points);
        ASSERT_NE(plate->riichiStick(), nullptr);
        EXPECT_EQ(plate->riichiStick()->isVisible(), row.stick);
        EXPECT_EQ(plate->light()->getOpacity() > 100, row.lit);
    }
    // Each reads from its own seat, along the panel's edge on that side.
    const engine::Rect panelBox = panel->background->getBoundingBox();
    const auto centre = [&](P p) {
        const engine::Rect box = panel->seatPlate(p)->getBoundingBox();
        return Vec2(box.midX(), box.midY());
    };
    EXPECT_LT(centre(P::Self).y, panelBox.size.height / 4);
    EXPECT_GT(centre(P::Front).y, panelBox.size.height * 3 / 4);
    EXPECT_GT(centre(P::Right).x, panelBox.size.width * 3 / 4);
    EXPECT_LT(centre(P::Left).x, panelBox.size.width / 4);
    EXPECT_FLOAT_EQ(panel->seatPlate(P::Right)->getRotation(), -90);
    EXPECT_FLOAT_EQ(panel->seatPlate(P::Left)->getRotation(), 90);

    panel->showSeats(P::Right, seats, std::nullopt);  // a win on show: nobody's turn
    EXPECT_LT(panel->seatPlate(P::Front)->light()->getOpacity(), 100);
}

}  // namespace
