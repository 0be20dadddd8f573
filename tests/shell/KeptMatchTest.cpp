// The player's unfinished match as the title finds it in the data folder: one it can take
// up is offered, any other is set aside beside it, and the title then offers no continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/layer/EngineFixture.h"
#include "model/MatchModel.h"
#include "model/MatchSave.h"
#include "shell/GameScreens.h"
#include "shell/Shell.h"
#include "shell/Title.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

namespace fs = std::filesystem;
using model::Action;

model::SavedMatch gameMatch(std::vector<Action> actions = {}) {
    model::SavedMatch kept;
    kept.note = Shell::gameSaveNote(SeatLevel::Level::Easy);
    kept.firstLead = Enums::Right;
    kept.firstDeal = GameManager::shuffleDeal();
    kept.actions = std::move(actions);
    return kept;
}

class KeptMatch : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = Shell::matchSaveFolder();
        clear();
        Shell::installGameScreens();
    }
    void TearDown() override {
        clear();
        Shell::setScreens({});
        EngineTest::TearDown();
    }
    void clear() const {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(model::kMatchSaveName, 0) == 0) fs::remove(entry.path());
        }
    }
    Title* openTitle() {
        engine::Scene* s = Title::createScene();
        app().switchScene(s);
        frame();
        return dynamic_cast<Title*>(s->getChildren().front());
    }
    fs::path folder;
};

TEST_F(KeptMatch, OnlyAMatchOfTheGameThatReplaysIsOfferedAndAnyOtherIsSetAside) {
    const model::SavedMatch good = gameMatch({Action::draw(Enums::Right)});
    model::SavedMatch foreign = good;
    foreign.note = "simulation seed 7 match 1";
    model::SavedMatch stuck = gameMatch({Action::tsumo(Enums::Right)});  // nobody has drawn yet
    model::SavedMatch otherLevel = good;
    otherLevel.note = Shell::gameSaveNote(SeatLevel::Level::Strong);
    const std::string text = model::encodeSave(good);
    struct Case {
        const char* name;
        std::string file;  // "" for no file at all
        bool offered;
    };
    const std::vector<Case> cases = {
        {"none kept", "", false},
        {"a match of the game", text, true},
        {"at another level", model::encodeSave(otherLevel), true},
        {"another program's", model::encodeSave(foreign), false},
        {"a hand that does not replay", model::encodeSave(stuck), false},
        {"torn", text.substr(0, text.size() / 2), false},
        {"garbage", "\x01\x02 not a save", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        if (!c.file.empty()) testing_support::writeFile(folder / model::kMatchSaveName, c.file);
        Title* title = openTitle();
        EXPECT_EQ(title->continueButton() != nullptr, c.offered);
        // A bad one is kept beside, and the next title finds nothing to offer or move.
        const bool setAside = !c.file.empty() && !c.offered;
        EXPECT_EQ(fs::exists(folder / (std::string(model::kMatchSaveName) + ".broken-1")), setAside);
        EXPECT_EQ(fs::exists(folder / model::kMatchSaveName), c.offered);
        if (setAside) {
            EXPECT_EQ(openTitle()->continueButton(), nullptr);
            EXPECT_FALSE(fs::exists(folder / (std::string(model::kMatchSaveName) + ".broken-2")));
        }
    }
    // What is offered is the match as kept, and the level it names.
    clear();
    testing_support::writeFile(folder / model::kMatchSaveName, model::encodeSave(otherLevel));
    const auto kept = Shell::keptMatch();
    ASSERT_TRUE(kept);
    EXPECT_EQ(model::encodeSave(*kept), model::encodeSave(otherLevel));
    EXPECT_EQ(Shell::levelOfGameSave(kept->note), SeatLevel::Level::Strong);
}

}  // namespace
