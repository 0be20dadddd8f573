#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "services/Files.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

class Rendering : public EngineTest {
protected:
    // The ASSERT macros cannot be used in a function that returns a value. A failed read is
    // therefore recorded as a failure and the test goes on with a default colour.
    Color4B at(Vec2 p) {
        auto c = app().pixelAt(p);
        EXPECT_TRUE(c.has_value());
        return c.value_or(Color4B{});
    }
    // Compares red, green and blue but not alpha. The default tolerance of 2 leaves room for
    // rounding in tinting, fading and blending. The point is printed because a failure is reported
    // at these lines, whichever call led here.
    void expectColour(Vec2 p, int r, int g, int b, int tolerance = 2) {
        const Color4B c = at(p);
        EXPECT_NEAR(c.r, r, tolerance) << "at " << p.x << ", " << p.y;
        EXPECT_NEAR(c.g, g, tolerance) << "at " << p.x << ", " << p.y;
        EXPECT_NEAR(c.b, b, tolerance) << "at " << p.x << ", " << p.y;
    }
};

TEST_F(Rendering, SpritesShowTheirPictureTintedFadedRotatedAndAdditive) {
    Sprite* red = Sprite::create(makePicture("red.png", 40, 40, {255, 0, 0, 255}));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getContentSize(), Size(40, 40));
    red->setPosition(100, 100);
    scene->addChild(red);
    const std::string white = makePicture("white.png", 40, 40, {255, 255, 255, 255});
    Sprite* tinted = Sprite::create(white);
    tinted->setPosition(200, 100);
    // A tint multiplies the picture's colour, so on white it comes out unchanged: 255 × 128/255 =
    // 128 for green.
    tinted->setColor({0, 128, 255});
    scene->addChild(tinted);
    Sprite* faded = Sprite::create(white);
    faded->setPosition(300, 100);
    // Over the black background white fades to 255 × 125/255 = 125.
    faded->setOpacity(125);  // a greyed tile
    scene->addChild(faded);
    Sprite* turned = Sprite::create(white);
    turned->setPosition(400, 100);
    // Turned by 45 degrees, the 40 × 40 square reaches 20 × √2 ≈ 28.3 from its centre along the
    // axes. A point 24 above the centre is now inside. The point 18 right and 18 up is outside,
    // since 18 + 18 = 36 exceeds 28.3.
    turned->setRotation(45);
    scene->addChild(turned);
    // The glow: added on a grey button, it brightens it.
    auto* grey = ColorLayer::create({100, 100, 100, 255}, 60, 60);
    grey->setPosition(470, 70);
    scene->addChild(grey);
    Sprite* glow = Sprite::create(makePicture("glow.png", 40, 40, {100, 100, 100, 255}));
    glow->setPosition(500, 100);
    // Glow and button add up to 100 + 100 = 200. The glow covers 480 to 520 both across and,
    // around y = 100, from 80 to 120, so the button's corner at {475, 75} keeps its plain 100.
    glow->setBlendMode(BlendMode::Additive);
    scene->addChild(glow);
    // The first frame draws scaled; later ones from the pre-scaled copies. Same picture.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        frame();
        expectColour({100, 100}, 255, 0, 0);
        // Ten units past the red sprite's right edge at 120, and well before the next sprite
        // begins at 180.
        expectColour({130, 100}, 0, 0, 0);
        expectColour({200, 100}, 0, 128, 255);
        expectColour({300, 100}, 125, 125, 125);
        expectColour({400, 124}, 255, 255, 255);  // a corner of the diamond, past the square's edge
        expectColour({418, 118}, 0, 0, 0);        // the square's corner, now outside
        expectColour({500, 100}, 200, 200, 200);
        expectColour({475, 75}, 100, 100, 100);
    }
    EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
}

// A picture keeps no pixels once the renderer has its copy; when the renderer loses its
// textures, the picture is read again from its file (here changed meanwhile, to show it is
// the file that is read) and drawn as before.
TEST_F(Rendering, APictureIsReadAgainFromItsFileWhenTheRendererLosesItsTextures) {
    const std::string file = makePicture("tile.png", 40, 40, {255, 0, 0, 255});
    Sprite* tile = Sprite::create(file);
    ASSERT_NE(tile, nullptr);
    tile->setPosition(100, 100);
    scene->addChild(tile);
    frame();
    expectColour({100, 100}, 255, 0, 0);
    const std::shared_ptr<Texture> texture = TextureStore::shared().getPath(file);
    ASSERT_TRUE(texture->releasePixels());
    EXPECT_EQ(texture->surface(), nullptr);
    frame();
    expectColour({100, 100}, 255, 0, 0);  // the renderer's copy stays

    makePicture("tile.png", 40, 40, {0, 0, 255, 255});
    texture->releasePixels();  // the software renderer took them back to scale from
    EXPECT_EQ(texture->surface(), nullptr);
    texturesLost();
    frame();
    expectColour({100, 100}, 0, 0, 255);
    EXPECT_NE(texture->surface(), nullptr);  // the software renderer keeps what it scales from
}

TEST_F(Rendering, AMissingPictureOrFrameIsNamedOnceOnTheLogAndShowsNothing) {
    // Capturing has to start before the first failed lookup, or its line would be missing from the
    // counts below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sprite::create("lost_picture.png"), nullptr);
    // The same name again: it must fail the same way but add no second line.
    EXPECT_EQ(Sprite::create("lost_picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFrame("lost_frame.png"), nullptr);
    Sprite* keeps = Sprite::create(makePicture("kept.png", 10, 10, {255, 0, 0, 255}));
    ASSERT_NE(keeps, nullptr);
    // The two setters ask for names already reported, so they return false without logging. The
    // sprite's size afterwards shows that a failed change leaves it as it was.
    EXPECT_FALSE(keeps->setSpriteFrame("lost_frame.png"));
    EXPECT_FALSE(keeps->setTexture("lost_picture.png"));
    EXPECT_EQ(keeps->getContentSize(), Size(10, 10)) << "the picture it had stays";
    const std::string log = testing::internal::GetCapturedStderr();
    // Counts occurrences of a text by searching on from one character past the last match, until
    // find returns npos.
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"lost_picture.png\" not found"), 1u) << log;
    EXPECT_EQ(count("\"lost_frame.png\" not found"), 1u) << log;
    // Five lookups fail above, but they involve two names, one picture and one frame, hence two
    // prefixed lines.
    EXPECT_EQ(count("mahjong: "), 2u) << "one prefix, one line each: " << log;
}

TEST_F(Rendering, APicturePastItsLimitsIsRefusedBeforeItIsDecodedAndSaidOnce) {
    // A PNG that says it is 16000 x 16000: its header is all that is read of it.
    std::string huge = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {16000u, 16000u}) {
        for (int shift : {24, 16, 8, 0}) huge += static_cast<char>((side >> shift) & 0xff);
    }
    huge += std::string(64, '\0');
    testing_support::writeFile(dir.path() / "huge.png", huge);
    testing_support::writeFile(dir.path() / "heavy.png", std::string((16 << 20) + 1, '\0'));
    const std::string wide = makePicture("wide.png", 4097, 2, {255, 0, 0, 255});
    testing::internal::CaptureStderr();
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(TextureStore::shared().getPath(dir.path() / "huge.png"), nullptr);
        EXPECT_EQ(TextureStore::shared().getPath(dir.path() / "heavy.png"), nullptr);
        EXPECT_EQ(TextureStore::shared().getPath(wide), nullptr);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_NE(log.find("huge.png cannot be used: it is 16000 x 16000 pixels, more than the 4096 x 4096"), std::string::npos) << log;
    EXPECT_NE(log.find("heavy.png cannot be used: it is more than the 16 MiB a picture may have"), std::string::npos) << log;
    EXPECT_NE(log.find("wide.png cannot be used: it is 4097 x 2 pixels"), std::string::npos) << log;
    EXPECT_NE(TextureStore::shared().getPath(makePicture("fine.png", 4096, 2, {0, 0, 255, 255})), nullptr);
}

TEST_F(Rendering, AVeilAt178DimsWhatIsBeneathAndChildrenKeepTheirOwnOpacity) {
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    auto* veil = ColorLayer::create({0, 0, 0, 178});
    scene->addChild(veil);
    Sprite* plate = Sprite::create(makePicture("plate.png", 100, 100, {0, 200, 0, 255}));
    plate->setPosition(320, 568);
    // The plate is a child of the veil, so it is drawn over it. If it took on the veil's 178, its
    // own green would drop to 200 × 178/255 ≈ 140 instead of staying at 200.
    veil->addChild(plate);
    frame();
    // 255 × (1 − 178/255) = 77.
    expectColour({50, 50}, 77, 77, 77);
    expectColour({320, 568}, 0, 200, 0);
}

TEST_F(Rendering, SheetFramesDrawTheirPartOfTheSheetEvenWhenStoredTurned) {
    // A 64 × 32 sheet: red, blue, then a 20 × 10 frame stored turned (10 wide, 20 high):
    // its top half green, bottom half yellow, which is the picture's left and right half.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // Fills an opaque rectangle in sheet pixels, with y counted downwards from the top as SDL
    // does.
    auto fill = [&](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Rect rect{x, y, w, h};
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    fill(0, 0, 16, 16, 255, 0, 0);
    fill(16, 0, 16, 16, 0, 0, 255);
    fill(40, 0, 10, 10, 0, 255, 0);
    fill(40, 10, 10, 10, 255, 255, 0);
    IMG_SavePNG(s, (dir.path() / "sheet.png").c_str());
    SDL_FreeSurface(s);
    // The rectangle's size is that of the upright picture even when the frame is stored turned.
    // r.png is listed as 20 × 10 at {40, 0}, while its pixels take up 10 × 20 there.
    auto frameEntry = [](const char* name, const char* rect, bool rotated, const char* size) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><" + (rotated ? "true" : "false") +
               "/><key>sourceSize</key><string>" + size + "</string></dict>";
    };
    testing_support::writeFile(
        dir.path() / "sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
            frameEntry("a.png", "{{0,0},{16,16}}", false, "{16,16}") + frameEntry("b.png", "{{16,0},{16,16}}", false, "{16,16}") +
            frameEntry("r.png", "{{40,0},{20,10}}", true, "{20,10}") +
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            "<string>sheet.png</string></dict></dict></plist>");
    auto& frames = SpriteSheets::shared();
    ASSERT_TRUE(frames.loadSheet((dir.path() / "sheet.plist").string()));
    // The count covers the whole shared store, so this also relies on no other sheet being loaded
    // when the test starts.
    EXPECT_EQ(frames.size(), 3u);

    Sprite* b = Sprite::createWithFrame("b.png");
    ASSERT_NE(b, nullptr);
    b->setPosition(100, 100);
    b->setScale(3);
    scene->addChild(b);
    Sprite* r = Sprite::createWithFrame("r.png");
    ASSERT_NE(r, nullptr);
    // The size is the upright one, not the 10 × 20 the frame takes up on the sheet.
    EXPECT_EQ(r->getContentSize(), Size(20, 10));
    r->setPosition(300, 100);
    // At four times its size the frame is 80 wide and spans 260 to 340. The points at 280 and 320
    // are then the middles of its left and right halves, and would show the wrong colours if the
    // frame were not turned back or were turned the wrong way.
    r->setScale(4);
    scene->addChild(r);
    frame();
    expectColour({100, 100}, 0, 0, 255);
    expectColour({280, 100}, 0, 255, 0);
    expectColour({320, 100}, 255, 255, 0);

    EXPECT_EQ(Sprite::createWithFrame("missing.png"), nullptr);
    EXPECT_FALSE(frames.loadSheet((dir.path() / "none.plist").string()));
    // The XML stops with its elements still open, so the list cannot be read to its end.
    testing_support::writeFile(dir.path() / "broken.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(frames.loadSheet((dir.path() / "broken.plist").string()));
    // A frame reaching outside its sheet is refused with the whole sheet.
    testing_support::writeFile(dir.path() / "outside.plist",
                               "<plist><dict><key>frames</key><dict>" + frameEntry("x.png", "{{60,0},{16,16}}", false, "{16,16}") +
                                   "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string>"
                                   "</dict></dict></plist>");
    // The frame would end at 60 + 16 = 76, past the sheet's width of 64.
    EXPECT_FALSE(frames.loadSheet((dir.path() / "outside.plist").string()));
    EXPECT_EQ(frames.getSpriteFrame("x.png"), nullptr);
}

TEST_F(Rendering, JapaneseLabelsDrawRealGlyphsAlignedInTheirBoxAndAreCachedOnce) {
    // A font the resources lack, mapped to the system's Japanese font.
    const char* font = "label-test-font.otf";
    // The fallback must be set before a label asks for this name, because the labels below look
    // the font up by it.
    services::Files::shared().setFallbacks(font, systemFontCandidates());
    ASSERT_TRUE(services::Files::shared().fullPathFor(font).has_value()) << "fonts-noto-cjk is needed";
    // The two labels share size and height on screen and differ in x alone, so the same offset
    // from either centre samples the same spot of each character.
    Label* east = Label::createWithFont("東", font, 96);
    Label* south = Label::createWithFont("南", font, 96);
    ASSERT_TRUE(east->hasFont());
    east->setPosition(160, 568);
    south->setPosition(480, 568);
    scene->addChild(east);
    scene->addChild(south);
    // A right-aligned label in a wide box: its ink is at the box's right end.
    Label* han = Label::createWithFont("3翻", font, 30, {400, 60}, TextHAlign::Right, TextVAlign::Center);
    // A label given a box reports the box as its size, not the extent of its text.
    EXPECT_EQ(han->getContentSize(), Size(400, 60));
    han->setPosition(320, 200);
    scene->addChild(han);
    frame();
    // A second frame with nothing changed; the render count checked below would rise here if the
    // text were drawn anew per frame.
    frame();

    int eastInk = 0, differing = 0, leftInk = 0, rightInk = 0;
    // Samples a grid of 21 × 21 points around both centres. The text is light on black, so a red
    // value above 128 counts as ink.
    for (float dy = -40; dy <= 40; dy += 4) {
        for (float dx = -40; dx <= 40; dx += 4) {
            const bool e = at({160 + dx, 568 + dy}).r > 128;
            const bool s = at({480 + dx, 568 + dy}).r > 128;
            eastInk += e ? 1 : 0;
            differing += e != s ? 1 : 0;
        }
    }
    // The box is 400 wide and centred at 320, so it spans 120 to 520. Right-aligned text as short
    // as this must leave the half left of 320 empty.
    for (float x = 120; x < 520; x += 2) {
        for (float y = 180; y < 220; y += 2) {
            if (at({x, y}).r > 128) (x < 320 ? leftInk : rightInk) += 1;
        }
    }
    EXPECT_GT(eastInk, 30);
    EXPECT_GT(differing, 30) << "two different characters must not draw the same box";
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 10);
    EXPECT_EQ(east->renderCount(), 1) << "drawn once, not every frame";
    // Setting the text it already has must keep the picture.
    east->setString("東");
    frame();
    EXPECT_EQ(east->renderCount(), 1);
    east->setString("東1局");
    EXPECT_EQ(east->renderCount(), 1) << "made when next needed, not when set";
    frame();
    EXPECT_EQ(east->renderCount(), 2);
    // A label never shown makes no picture, however often its text changes.
    Label* unseen = Label::createWithFont("残り70", font, 30);
    // Three changes of text before the label is in the scene. The single frame afterwards draws
    // the last of them, so the count goes from 0 to 1 and not to 3.
    for (const char* text : {"残り69", "残り68", "残り67"}) unseen->setString(text);
    EXPECT_EQ(unseen->renderCount(), 0);
    scene->addChild(unseen);
    frame();
    EXPECT_EQ(unseen->renderCount(), 1);

    // The size of a label fitted to its text is that of its picture, whether measured
    // (one line in the label's own font) or drawn to find it (lines, or a character from
    // a fallback font).
    struct Fitted {
        const char* text;
        // True if asking for the size is expected to leave the render count at 0, false if the
        // answer takes a drawing.
        bool measured;
    };
    // The loop below changes the density for whatever is created next, so the value found here is
    // put back after it.
    const float density = pictureDensity();
    const Fitted fittedCases[] = {
        {"東1局  残り70", true}, {"12,000点", true}, {"1位 あなた 25,000 (+1,000)", true},
        {" j ", true},           {"☓3", false},      {"最終結果\n1位", false},
    };
    for (const Fitted& c : fittedCases) {
        SCOPED_TRACE(c.text);
        for (const float d : {1.0f, 2.0f}) {
            setPictureDensity(d);
            Label* label = Label::createWithFont(c.text, font, 22);
            // The size has to be asked for before getFrame(), which makes the picture. The other
            // way round the count would be 1 in both cases and the measured path would go
            // untested.
            const Size size = label->getContentSize();
            EXPECT_EQ(label->renderCount(), c.measured ? 0 : 1);
            EXPECT_EQ(label->getFrame().originalSize, size);
            EXPECT_GT(size.width, 0);
            // Where the size already took a drawing, getFrame() reuses that picture, so the count
            // ends at 1 either way.
            EXPECT_EQ(label->renderCount(), 1);
        }
    }
    setPictureDensity(density);

    // A font that exists nowhere: an empty label, no crash.
    Label* lost = Label::createWithFont("x", "no_such_font.otf", 20);
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(lost->hasFont());
    // The system font stands in for a name it does not know.
    EXPECT_TRUE(Label::createInSystemFont("☓0", "UnknownSans", 24)->hasFont());
}

TEST_F(Rendering, ABrokenFontFileGivesWayToTheSystemFontSayingSoOnce) {
    if (systemFontPath().empty()) GTEST_SKIP() << "no system CJK font to stand in";
    testing_support::writeFile(dir.path() / "broken.otf", std::string(4096, '\x42'));
    testing_support::writeFile(dir.path() / "huge.otf", "");
    std::filesystem::resize_file(dir.path() / "huge.otf", (64u << 20) + 1);  // sparse: nothing is written
    struct Case {
        std::string font;
        const char* says;
    };
    const Case cases[] = {
        {(dir.path() / "broken.otf").string(), "broken.otf cannot be opened"},
        {(dir.path() / "huge.otf").string(), "more than the 64 MiB a font may have"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        Label* first = Label::createWithFont("東1局", c.font, 22);
        Label* second = Label::createWithFont("南", c.font, 30);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(first->hasFont()) << c.font;
        EXPECT_TRUE(second->hasFont()) << c.font;
        EXPECT_GT(first->getContentSize().width, 0) << "the text shows";
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_NE(log.find(systemFontPath() + " stands in for it"), std::string::npos) << log;
    }
}

TEST_F(Rendering, ACharacterTheFontLacksIsDrawnFromAFontThatHasIt) {
    // The game font has no ☓ (the stick counters read "☓1"); without a stand-in it draws
    // the box of a missing glyph, whose edges are inked all along. A saltire's edges are
    // clear midway and its middle is inked.
    const char* font = "label-test-font.otf";
    services::Files::shared().setFallbacks(font, systemFontCandidates());
    Label* cross = Label::createWithFont("☓", font, 200);
    ASSERT_TRUE(cross->hasFont());
    cross->setPosition(320, 568);
    scene->addChild(cross);
    frame();
    // The bounds start inside out, so the first inked point sets all four. If nothing is inked,
    // left stays above right and the assertion after the loop stops the test.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    // Scans a square of 400 centred on the label, twice the font size each way, so the character's
    // whole extent is found.
    for (float y = 368; y <= 768; y += 2) {
        for (float x = 120; x <= 520; x += 2) {
            if (at({x, y}).r < 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
    }
    ASSERT_LT(left, right) << "the character draws nothing";
    const float cx = (left + right) / 2, cy = (bottom + top) / 2;
    EXPECT_GT(at({cx, cy}).r, 128);
    // Each probe lies 2 units, one scan step, inside the found bounds and midway along that edge.
    // There a box has its outline, while the arms of a cross reach out to the corners.
    for (Vec2 edge : {Vec2{cx, top - 2}, Vec2{cx, bottom + 2}, Vec2{left + 2, cy}, Vec2{right - 2, cy}}) {
        EXPECT_LT(at(edge).r, 128) << "an inked edge at " << edge.x << ", " << edge.y;
    }
}

TEST_F(Rendering, ScrollViewsShowOnlyWhatIsInsideThem) {
    ScrollView* list = ScrollView::create({200, 200});
    list->setPosition(100, 100);
    list->setInnerContainerSize({200, 1000});
    // The position depends on the inner size, so this comes after setting it. At the top, 800 of
    // the column's 1000 hang below the view.
    list->jumpToTop();
    scene->addChild(list);
    auto* column = ColorLayer::create({255, 0, 0, 255}, 200, 1000);
    list->addChild(column);
    frame();
    expectColour({200, 200}, 255, 0, 0);
    expectColour({200, 320}, 0, 0, 0);
    // The view spans 100 to 300 in height. This point lies in the part hanging below it and would
    // be red without clipping.
    expectColour({200, 80}, 0, 0, 0);
}

TEST_F(Rendering, ScreenshotsAreWrittenAsPng) {
    scene->addChild(ColorLayer::create({10, 20, 30, 255}));
    frame();
    const auto file = dir.path() / "shot.png";
    ASSERT_TRUE(app().saveScreenshot(file));
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr);
    // The file has the output's size in pixels, here half the 640 × 1136 design area in both
    // directions.
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 568);
    // Converting to RGBA32 fixes the byte order as red, green, blue, alpha, whatever layout the
    // loader chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // Row 100, column 100, at four bytes per pixel. Rows are stepped by the pitch because they may
    // be padded. One opaque colour and a lossless format allow exact comparison.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 100 * rgba->pitch + 100 * 4;
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
}

// A square output: the tall design area is scaled to its height, with borders at the sides.
class Letterbox : public Rendering {
protected:
    int outputWidth() const override { return 400; }
    int outputHeight() const override { return 400; }
};

TEST_F(Letterbox, ShowAllKeepsTheWholeDesignAreaWithBordersAtTheSides) {
    EXPECT_EQ(app().visibleSize(), Size(640, 1136));
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    auto* outside = ColorLayer::create({255, 0, 0, 255}, 100, 100);
    outside->setPosition(-100, 500);  // off the design area: must not paint the border
    scene->addChild(outside);
    frame();
    // The height is the tighter fit: 400/1136 ≈ 0.352 against 400/640 = 0.625. The design area
    // becomes about 225 pixels wide, which leaves borders of about 87 on either side.
    const float scale = 400.0f / 1136.0f;
    const Vec2 centre = app().designToScreen({320, 568});
    EXPECT_NEAR(centre.x, 200, 0.5f);
    EXPECT_NEAR(centre.y, 200, 0.5f);
    expectColour({0.5f, 0.5f}, 255, 255, 255);
    expectColour({635, 1131}, 255, 255, 255);
    // Inside the red layer, which covers -100 to 0 across and 500 to 600 up, yet on the border, so
    // it must stay black.
    expectColour({-50, 550}, 0, 0, 0);
    expectColour({700, 568}, 0, 0, 0);
    // A distance of 100 × scale pixels right of the centre is 100 design units, hence 320 + 100 =
    // 420.
    const Vec2 back = app().screenToDesign({200 + 100 * scale, 200});
    EXPECT_NEAR(back.x, 420, 0.01f);
    EXPECT_NEAR(back.y, 568, 0.01f);
}

// --- @2x pictures -----------------------------------------------------------------------

// The same scene at the design size and on an output twice as dense: beside every 1x
// picture lies a @2x one of another colour, so the pixels tell which was loaded.
class Density : public Rendering {
protected:
    void SetUp() override {
        Rendering::SetUp();
        makePicture("tile.png", 10, 12, {255, 0, 0, 255});
        // Exactly twice the pixels of the 1x tile, so both stand for a picture of 10 × 12 in
        // design units.
        makePicture("tile@2x.png", 20, 24, {0, 0, 255, 255});
        // A 1x sheet with a @2x texture beside it: two 8 × 8 frames side by side.
        sheetTexture("cards.png", 1, {255, 0, 0, 255}, {0, 255, 0, 255});
        sheetTexture("cards@2x.png", 2, {0, 0, 255, 255}, {255, 255, 0, 255});
        // There is no @2x list for the cards, so at double density these 1x rectangles have to be
        // scaled to the @2x texture: the frame at x = 8, 8 wide, is found at pixel 16, 16 wide.
        testing_support::writeFile(dir.path() / "cards.plist", sheet("cards.png", 8));
        // A sheet with its own @2x list (frames in @2x pixels) and texture.
        sheetTexture("chips.png", 1, {255, 0, 0, 255}, {0, 255, 0, 255});
        // This texture is not named after chips.png, so it is reached through the @2x list that
        // names it. Its colours on screen thus show that the list itself was used.
        sheetTexture("chips_hd.png", 2, {0, 0, 255, 255}, {255, 255, 0, 255});
        testing_support::writeFile(dir.path() / "chips.plist", sheet("chips.png", 8, "chip_"));
        testing_support::writeFile(dir.path() / "chips@2x.plist", sheet("chips_hd.png", 16, "chip_"));
    }
    // Draws two squares side by side, 8 × scale pixels each, so the frames keep their relative
    // places at either scale. The alpha of the given colours is ignored and 255 used.
    void sheetTexture(const std::string& name, int scale, SDL_Color left, SDL_Color right) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16 * scale, 8 * scale, 32, SDL_PIXELFORMAT_RGBA32);
        const SDL_Rect l{0, 0, 8 * scale, 8 * scale}, r{8 * scale, 0, 8 * scale, 8 * scale};
        SDL_FillRect(surface, &l, SDL_MapRGBA(surface->format, left.r, left.g, left.b, 255));
        SDL_FillRect(surface, &r, SDL_MapRGBA(surface->format, right.r, right.g, right.b, 255));
        IMG_SavePNG(surface, (dir.path() / name).c_str());
        SDL_FreeSurface(surface);
    }
    // Writes a list of two upright frames, a.png at x = 0 and b.png at x = size, measured in the
    // pixels of the texture it names. The prefix keeps the frame names of two sheets apart in the
    // shared store.
    static std::string sheet(const std::string& texture, int size, const std::string& prefix = "") {
        auto entry = [&](const std::string& name, int x) {
            const std::string n = std::to_string(size);
            return "<key>" + prefix + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + ",0},{" + n +
                   "," + n + "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceSize</key><string>{" + n + "," + n + "}</string></dict>";
        };
        return "<plist><dict><key>frames</key><dict>" + entry("a.png", 0) + entry("b.png", size) +
               "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + texture +
               "</string></dict></dict></plist>";
    }
    // Lays the scene out and checks what must not depend on the density; returns the
    // colours at the three pictures' centres.
    std::vector<Color4B> showAndCheck() {
        EXPECT_TRUE(SpriteSheets::shared().loadSheet((dir.path() / "cards.plist").string()));
        EXPECT_TRUE(SpriteSheets::shared().loadSheet((dir.path() / "chips.plist").string()));
        Sprite* tile = Sprite::create((dir.path() / "tile.png").string());
        Sprite* card = Sprite::createWithFrame("b.png");
        Sprite* chip = Sprite::createWithFrame("chip_b.png");
        EXPECT_TRUE(tile && card && chip);
        // An early return in place of an ASSERT, which a function with a result cannot use. The
        // callers assert that three colours came back, so the empty list stops them.
        if (!tile || !card || !chip) return {};
        tile->setPosition(100, 100);
        card->setPosition(200, 100);
        chip->setPosition(300, 100);
        chip->setScale(2);
        for (Node* n : {static_cast<Node*>(tile), static_cast<Node*>(card), static_cast<Node*>(chip)}) scene->addChild(n);
        EXPECT_EQ(tile->getContentSize(), Size(10, 12));
        EXPECT_EQ(card->getContentSize(), Size(8, 8));
        EXPECT_EQ(chip->getContentSize(), Size(8, 8));
        // Position is the centre: 100 − 5 = 95 and 100 − 6 = 94. For the chip the scale counts
        // too: 8 × 2 = 16, and 300 − 8 = 292.
        EXPECT_EQ(tile->getBoundingBox(), Rect(95, 94, 10, 12));
        EXPECT_EQ(chip->getBoundingBox(), Rect(292, 92, 16, 16));
        frame();
        // The second frame draws from the pre-scaled copies, so the edges below are checked on
        // those.
        frame();
        // Drawn at the design size: just inside each picture is ink, just outside none.
        for (const auto& [inside, outside] : {std::pair<Vec2, Vec2>{{104.5f, 100}, {105.5f, 100}},
                                              {{203.5f, 100}, {204.5f, 100}},
                                              {{307.5f, 100}, {308.5f, 100}}}) {
            // The right edges lie at 105, 204 and 308, and the probes half a unit to either side.
            // The sum of channels is used because the colour depends on the density; the weakest
            // one used here still gives 255.
            EXPECT_GT(at(inside).r + at(inside).g + at(inside).b, 200) << inside.x;
            EXPECT_EQ(at(outside).r + at(outside).g + at(outside).b, 0) << outside.x;
        }
        return {at({100, 100}), at({200, 100}), at({300, 100})};
    }
};

// One output pixel per design unit, the case in which the 1x files are enough.
class DesignDensity : public Density {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }
};

// Two output pixels per design unit in both directions, which calls for the @2x files.
class DoubleDensity : public Density {
protected:
    int outputWidth() const override { return 1280; }
    int outputHeight() const override { return 2272; }
};

TEST_F(DesignDensity, PicturesAndSheetsLoadAt1x) {
    const auto colours = showAndCheck();
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], (Color4B{255, 0, 0, 255}));
    // The frame b is the right half of its sheet, which is green at 1x; red would mean the left
    // half was drawn.
    EXPECT_EQ(colours[1], (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(colours[2], (Color4B{0, 255, 0, 255}));
}

TEST_F(DoubleDensity, PicturesAndSheetsLoadAt2xAndKeepTheirSizeAndPlace) {
    const auto colours = showAndCheck();
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(colours[1], (Color4B{255, 255, 0, 255})) << "the 1x frame names, on the @2x texture";
    EXPECT_EQ(colours[2], (Color4B{255, 255, 0, 255})) << "the @2x list's frame of that name";
    // A picture with no @2x beside it still shows at 1x.
    Sprite* plain = Sprite::create(makePicture("plain.png", 10, 10, {0, 255, 0, 255}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), Size(10, 10));

    // Text is drawn with twice the pixels and keeps its size, but for the font's hinting
    // at the two pixel sizes (a few hundredths).
    const char* font = "density-test-font.otf";
    services::Files::shared().setFallbacks(font, systemFontCandidates());
    setPictureDensity(1);
    Label* at1x = Label::createWithFont("東1局  残り70", font, 30);
    // Raised after the first label got its text but before its picture is asked for, so the checks
    // below can tell which of the two moments decides the density.
    setPictureDensity(2);
    Label* at2x = Label::createWithFont("東1局  残り70", font, 30);
    ASSERT_TRUE(at2x->hasFont());
    EXPECT_EQ(at2x->getFrame().texture->density(), 2.0f);
    EXPECT_EQ(at1x->getFrame().texture->density(), 1.0f) << "the density when its text was set";
    EXPECT_NEAR(at2x->getContentSize().width, at1x->getContentSize().width, at1x->getContentSize().width * 0.03f);
    EXPECT_NEAR(at2x->getContentSize().height, at1x->getContentSize().height, at1x->getContentSize().height * 0.03f);
    Label* boxed = Label::createWithFont("3翻", font, 30, {400, 60}, TextHAlign::Right, TextVAlign::Center);
    // The box is given in design units, so it keeps its size at double density as well.
    EXPECT_EQ(boxed->getContentSize(), Size(400, 60));
}

}  // namespace
