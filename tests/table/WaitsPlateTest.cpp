#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "engine/App.h"
#include "table/WaitsPlate.h"

namespace {

class WaitsPlateView : public table_testing::TableTest {};

WaitReading::Reading reading(std::vector<WaitReading::Wait> waits, bool furiten, bool noYaku, bool riichi) {
    WaitReading::Reading r;
    r.waits = std::move(waits);
    r.furiten = furiten;
    r.noYakuOnRon = noYaku;
    r.winsWithRiichi = riichi;
    return r;
}

TEST(WaitsPlateNotes, SayFuritenAndTheMissingYakuInThatOrder) {
    const std::vector<WaitReading::Wait> waits = {{1, 2, false}};
    struct Case {
        WaitReading::Reading r;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {reading(waits, false, false, false), {}},
        {reading(waits, true, false, false), {"フリテン"}},
        {reading(waits, false, true, false), {"役なし"}},
        {reading(waits, true, true, true), {"フリテン", "役なし", "リーチで和了可"}},
        {reading({}, true, true, true), {}},  // not tenpai: nothing to say
    };
    for (const Case& c : cases) EXPECT_EQ(WaitsPlate::notesOf(c.r), c.notes);
}

TEST_F(WaitsPlateView, TheWaitsPlateShowsEachFaceWithWhatIsLeftAndGreysADeadWait) {
    auto* plate = WaitsPlate::create(reading({{1, 2, true}, {4, 0, true}, {30, 1, true}}, true, false, false), 36);
    plate->setPosition(20, 300);
    app().currentScene()->addChild(plate);
    ASSERT_EQ(plate->faces().size(), 3u);
    std::vector<std::string> counts;
    for (auto* label : plate->counts()) counts.push_back(label->getString());
    EXPECT_EQ(counts, (std::vector<std::string>{"残2", "残0", "残1"}));
    EXPECT_EQ(plate->faces()[0]->piData.order, 1);
    EXPECT_NE(plate->faces()[1]->getColor(), plate->faces()[0]->getColor()) << "a wait with none left is greyed";
    ASSERT_EQ(plate->notes().size(), 1u);
    // Faces left to right, the words after them, all inside the plate.
    const engine::Rect box = plate->getBoundingBox();
    float right = 0;
    for (auto* face : plate->faces()) {
        const engine::Rect f = face->getBoundingBox();
        EXPECT_GE(f.minX(), right);
        right = f.maxX();
        EXPECT_LE(f.maxX(), box.size.width);
        EXPECT_LE(f.maxY(), box.size.height);
    }
    EXPECT_GE(plate->notes()[0]->getBoundingBox().minX(), right);
    EXPECT_LE(plate->notes()[0]->getBoundingBox().maxX(), box.size.width);
    frame();
    // To look at: MAHJONG_SHOT_DIR names a folder for the picture.
    if (const char* shots = std::getenv("MAHJONG_SHOT_DIR")) app().saveScreenshot(std::filesystem::path(shots) / "waits-plate.png");

    EXPECT_TRUE(WaitsPlate::create(reading({}, false, false, false))->getChildren().empty());
}

}  // namespace
