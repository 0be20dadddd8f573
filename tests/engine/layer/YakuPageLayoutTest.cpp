// The shipped yaku list page as the game's web view lays it out: its descriptions break
// only between phrases, so no line begins mid-word, splits "1翻" or holds a lone
// character. (The web view breaks Japanese text after any kanji unless told otherwise.)
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "engine/WebView.h"

namespace {

using engine_testing::EngineTest;

class YakuPageLayoutTest : public EngineTest {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    // The yaku panel's view size.
    engine::WebView* loadPage() {
        engine::WebView* view = engine::WebView::create({592, 872});
        scene->addChild(view);
        EXPECT_TRUE(view->loadFile("index.html"));
        frame();
        return view;
    }
    static std::string row(int role) { return "tr[data-role=\"" + std::to_string(role) + "\"] "; }
};

TEST_F(YakuPageLayoutTest, EveryPhraseOfADescriptionStaysOnOneLineInsideThePage) {
    const engine::WebView* view = loadPage();
    const auto firstPhrase = view->findElement(row(0) + "span.p");
    ASSERT_TRUE(firstPhrase.has_value());
    // a phrase is a box of its own, one line high; a phrase laid out as loose text would
    // be spread over the lines and have no box
    const float phraseLine = firstPhrase->box.size.height;
    ASSERT_GT(phraseLine, 10.0f);

    // a phrase too long for its line widens the table past the page instead
    const auto body = view->findElement("body");
    ASSERT_TRUE(body.has_value());

    int phrases = 0;
    for (int role = 0; role < 44; ++role) {
        for (int k = 1;; ++k) {
            const auto p = view->findElement(row(role) + "span.p:nth-of-type(" + std::to_string(k) + ")");
            if (!p) break;
            ++phrases;
            EXPECT_EQ(p->box.size.height, phraseLine) << "role " << role << ": \"" << p->text << "\" is broken";
            EXPECT_LE(p->box.maxX(), body->box.maxX() + 1) << "role " << role << ": \"" << p->text << "\" overflows";
        }
    }
    EXPECT_GT(phrases, 44);  // every description is split into phrases
}

}  // namespace
