#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Texture.h"
#include "engine/Widgets.h"
#include "engine/layer/EngineFixture.h"
#include "match/Game.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "services/Random.h"
#include "shell/StartUp.h"
#include "table/PiLayer.h"
#include "table/PiSprite.h"
#include "table/SeatLayers.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace scene_testing {

// Hands the scenes share, in hand notation.
/// Thirteen tiles that nothing completes and that call nothing the scenes offer.
inline constexpr const char* kNoWait = "1359m1359p1359s1z";
/// Thirteen tiles waiting on 6s or the red dragon; with the dragon, a dragon triplet.
inline constexpr const char* kWaitsOnRedDragon = "234m567p345s66s77z";

/// Answers the values it was given, then 0 for ever: with 0 every wall draw takes the
/// first tile of the live wall, so a test lays the wall out in the order it is drawn.
class ScriptedRandom final : public services::RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next() override {
        if (values_.empty()) return 0;
        const std::uint32_t v = values_.front();
        values_.pop_front();
        return v;
    }

private:
    std::deque<std::uint32_t> values_;
};

/// A match on the offscreen app at the design size, with the game's resources, a table
/// state at East 1 and a stacked wall. The first dealer's draw r (the seat wind it gives
/// the human) is 0 for the human, 1 left, 2 opposite, 3 right.
class SceneTest : public engine_testing::EngineTest {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
        app().setDrawingEnabled(false);
        GameManager* table = GameManager::getInstance();
        services::setRandomSource(std::make_unique<ScriptedRandom>(std::deque<std::uint32_t>{}));
        table->initializeStackPi();
        table->initializePointStick();
        table->initializeStage();
        // No calls unless a scene asks for them (enableCalls): the random hands of a
        // stacked wall would often offer one, and the scripted source opens the computer's
        // one-in-ten gate every time.
        table->squealEnable = false;
        table->rinshanCount = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(refused.empty()) << "the match refused: " << (refused.empty() ? "" : refused.front());
        services::setRandomSource(nullptr);
        app().setDrawingEnabled(true);
        EngineTest::TearDown();
    }

    static std::vector<Structs::PiData> tiles(const std::string& text) { return HandNotation::tiles(text); }

    /// Lays out the wall: the hands dealt to front, right, left and self (13 tiles each,
    /// "" for any), then the draws in order, then the rest of the set in a fixed shuffle.
    /// The dora indicator is `dora` (the other dead-wall tiles come from the rest).
    void stackWall(const std::string& front, const std::string& right, const std::string& left,
                   const std::string& self, const std::string& draws, const std::string& dora = "");
    /// Starts the match with dealer choice r and steps through the dealer selection, to
    /// just after the dealer's first draw.
    void start(std::uint32_t dealerDraw = 0);

    /// Steps the clock by seconds, in frames of `frameSeconds`.
    void run(float seconds, float frameSeconds = 0.05f);
    /// Steps until pred holds (at most limit seconds); false when it never did.
    bool runUntil(const std::function<bool()>& pred, float limit = 120.0f);

    /// Taps the human's tile at hand index i (once: lifts it and remembers it).
    void tapTile(int index);
    /// Taps it twice: the discard by touch.
    void discard(int index) {
        tapTile(index);
        tapTile(index);
    }
    /// The index of the first tile of that face in the human's hand; -1 when none.
    int indexOf(const std::string& tile) const;
    /// Presses the named button on the panel on top; false when there is none.
    bool press(const std::string& name);
    /// The named button on the top panel, or null.
    engine::Button* button(const std::string& name) const;

    PiLayer& seat(Enums::PlayerPosition p) const { return *game->seat(p); }
    /// Gives the seat these tiles, analysed as after a draw when they are fourteen.
    void setHand(Enums::PlayerPosition p, const std::string& hand);
    /// Changes the seat in the match as `edit` says (a table set up by hand).
    void editSeat(Enums::PlayerPosition p, const std::function<void(model::Seat&)>& edit) { game->arrangeSeat(p, edit); }
    /// The dealer choice r for start() that makes `dealer` deal.
    static std::uint32_t dealerDrawFor(Enums::PlayerPosition dealer);
    /// Taps the middle of a node (a button, a chooser's slot) and lets the taps settle.
    void tapCentre(engine::Node* node);
    int wall() const { return static_cast<int>(GameManager::getInstance()->stackPiList.size()); }

    /// The human is offered calls, and the computer seats call, in the scene started next.
    void enableCalls() {
        GameManager::getInstance()->squealEnable = true;
        def.computerCalls = true;
    }

    /// The match's set-up; computer calls are off unless enableCalls.
    GameDef def = [] {
        GameDef d;
        d.computerCalls = false;
        return d;
    }();
    /// Where the match saves its log; by default none is saved.
    std::optional<std::filesystem::path> logFolder;
    Game* game = nullptr;
    std::vector<std::pair<int, int>> states;  ///< every state change
    std::vector<LogWin> wins;
    std::vector<Structs::ScoreFluctuation> drawnOut;
    int matchesEnded = 0;
    std::vector<std::string> refused;  ///< every action the match refused: a fault
    bool hasLeft = false;
};

}  // namespace scene_testing
