#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineFixture.h"
#include "engine/WebView.h"
#include "services/Files.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

// The yaku page's own colours.
constexpr Color4B kPageBackground{0x0f, 0x3a, 0x25, 255};
constexpr Color4B kHeadingText{0xff, 0xe9, 0xa3, 255};
constexpr Color4B kSectionBand{0xe2, 0xb8, 0x4a, 255};

bool near(Color4B a, Color4B b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Output at the design size, so one design unit is one pixel and glyphs are sharp.
class WebViewTest : public EngineTest {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    // The yaku panel's web view: 592 × 872, placed by its centre as the panel places
    // it, its bottom left at (24, 132).
    WebView* addView(Size size = {592, 872}) {
        WebView* view = WebView::create(size);
        view->setAnchorPoint({0.5f, 0.5f});
        view->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        scene->addChild(view);
        return view;
    }
    Color4B at(Vec2 inView) { return app().pixelAt({origin.x + inView.x, origin.y + inView.y}).value_or(Color4B{}); }
    // How many points of a 2-unit grid over the box have colour c.
    int pointsOf(const Rect& box, Color4B c) {
        int n = 0;
        for (float y = box.minY() + 1; y < box.maxY(); y += 2) {
            for (float x = box.minX() + 1; x < box.maxX(); x += 2) n += near(at({x, y}), c) ? 1 : 0;
        }
        return n;
    }

    const Vec2 origin{24, 132};
};

TEST_F(WebViewTest, ShowsTheYakuPageLaidOutWithItsHeadingSectionsAndTable) {
    WebView* view = addView();
    ASSERT_TRUE(view->loadFile("index.html"));
    frame();
    EXPECT_EQ(view->getTitle(), "役一覧");
    EXPECT_GT(view->getPageHeight(), 872.0f);  // longer than the view: it scrolls

    // The first heading: centred near the top, drawn in its own colour on the page's.
    const auto heading = view->findElement("h1");
    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(heading->text, "役一覧");
    EXPECT_GT(heading->box.minY(), 872 - 80.0f);
    EXPECT_LE(heading->box.maxY(), 872.0f);
    EXPECT_GT(pointsOf(heading->box, kHeadingText), 20);
    EXPECT_GT(pointsOf(heading->box, kPageBackground), 20);
    EXPECT_TRUE(near(at({4, 868}), kPageBackground, 2));  // body padding, no text

    // Section bands: the page's rounded background on the block, below the heading.
    const auto section = view->findElement("h2");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->text, "1翻");
    EXPECT_LT(section->box.maxY(), heading->box.minY());
    EXPECT_GT(section->box.size.width, 500.0f);  // a block, as wide as the body's content
    EXPECT_TRUE(near(at({section->box.midX(), section->box.minY() + 2}), kSectionBand, 6));

    // The table: a row's name, value and description side by side on one line.
    const auto name = view->findElement("tr[data-role=\"0\"] td.name");
    const auto han = view->findElement("tr[data-role=\"0\"] td.han");
    const auto desc = view->findElement("tr[data-role=\"0\"] td.desc");
    ASSERT_TRUE(name && han && desc);
    EXPECT_EQ(name->text, "立直");
    EXPECT_LT(name->box.maxX(), han->box.minX() + 1);
    EXPECT_LT(han->box.maxX(), desc->box.minX() + 1);
    EXPECT_NEAR(name->box.maxY(), desc->box.maxY(), 1.0f);
    // Every section's table has the same columns (the 6-han one holds one short name).
    const auto sixHan = view->findElement("tr[data-role=\"31\"] td.han");
    ASSERT_TRUE(sixHan.has_value());
    EXPECT_FLOAT_EQ(sixHan->box.minX(), han->box.minX());

    // Drawn once, then copied frame after frame.
    app().stepFrames(5);
    EXPECT_EQ(view->paintCount(), 1);
}

TEST_F(WebViewTest, DraggingAndTheWheelScrollThePageAndStopAtItsEnds) {
    WebView* view = addView();
    ASSERT_TRUE(view->loadFile("index.html"));
    frame();
    const float headingTop = view->findElement("h1")->box.maxY();
    const float maxOffset = view->getMaxScrollOffset();
    ASSERT_GT(maxOffset, 300.0f);

    // Dragging up by 200 moves the page up by 200, with the finger.
    app().touchBegan({300, 500});
    app().touchMoved({300, 600});
    app().touchMoved({300, 700});
    app().touchEnded({300, 700});
    frame();
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 200.0f);
    EXPECT_FLOAT_EQ(view->findElement("h1")->box.maxY(), headingTop + 200.0f);
    const Rect heading = view->findElement("h1")->box;
    ASSERT_GT(heading.minY(), 872.0f);
    EXPECT_EQ(pointsOf(heading, kHeadingText), 0);  // scrolled out of the box: clipped, not drawn above it

    // Far past the end: it stops with the page's last row at the bottom of the view.
    app().touchBegan({300, 200});
    app().touchMoved({300, 1100});
    app().touchMoved({300, 1130});
    app().touchEnded({300, 1130});
    app().touchBegan({300, 200});
    app().touchMoved({300, 1130});
    app().touchEnded({300, 1130});
    app().touchBegan({300, 200});
    app().touchMoved({300, 1130});
    app().touchEnded({300, 1130});
    frame();
    EXPECT_FLOAT_EQ(view->getScrollOffset(), maxOffset);
    EXPECT_TRUE(near(at({296, 2}), kPageBackground, 2));  // the body's bottom padding is drawn
    // The last row's name, in the page's text colour, from the far end of the picture.
    const auto last = view->findElement("tr[data-role=\"16\"] td.name");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->text, "裏ドラ");
    EXPECT_GT(last->box.minY(), 0.0f);
    EXPECT_LT(last->box.maxY(), 100.0f);
    EXPECT_GT(pointsOf(last->box, {0xff, 0xf8, 0xe6, 255}), 10);

    // The wheel, turned towards the reader, goes back up; a big turn stops at the top.
    app().mouseWheel({300, 500}, 1);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), maxOffset - 60.0f);
    app().mouseWheel({300, 500}, 1000);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.0f);
    app().mouseWheel({300, 500}, -1);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 60.0f);

    // Outside the view neither the wheel nor a drag moves it.
    app().mouseWheel({300, 60}, 5);
    app().touchBegan({300, 60});
    app().touchMoved({300, 400});
    app().touchEnded({300, 400});
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 60.0f);
    app().stepFrames(3);
    EXPECT_EQ(view->paintCount(), 1);  // scrolling copies other rows; it does not redraw
}

TEST_F(WebViewTest, ABiggerOutputIsDrawnAgainSharpOnceItsSizeHolds) {
    WebView* view = addView();
    ASSERT_TRUE(view->loadFile("index.html"));
    frame();
    ASSERT_EQ(view->paintCount(), 1);
    // A panel popping in: the scale changes every frame, the old picture is stretched.
    for (float s : {0.5f, 0.7f, 0.9f, 1.1f, 1.0f}) {
        view->setScale(s);
        frame();
    }
    EXPECT_EQ(view->paintCount(), 1);

    // The window doubles: after a few frames at the new size the page is drawn for it.
    engine::DisplayDef def;
    def.headless = true;
    def.width = 1280;
    def.height = 2272;
    ASSERT_TRUE(app().init(def));
    app().stepFrames(4);
    EXPECT_EQ(view->paintCount(), 2);
    app().stepFrames(4);
    EXPECT_EQ(view->paintCount(), 2);
    const Rect heading = view->findElement("h1")->box;
    EXPECT_GT(pointsOf(heading, kHeadingText), 20);
}

TEST_F(WebViewTest, AMissingPageShowsNothingAndSaysSoOnce) {
    auto* backdrop = ColorLayer::create({200, 0, 0, 255});
    scene->addChild(backdrop);
    WebView* view = addView();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view->loadFile("no_such_page.html"));
    frame();
    app().mouseWheel({300, 500}, -3);
    frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("no_such_page.html"), std::string::npos) << log;
    EXPECT_FALSE(view->hasPage());
    EXPECT_FALSE(view->findElement("h1").has_value());
    EXPECT_EQ(view->getScrollOffset(), 0.0f);
    const Color4B c = at({296, 436});
    EXPECT_TRUE(near(c, {200, 0, 0, 255}, 2));  // the backdrop shows through
    int backdropTouches = 0;
    TouchListener l;
    l.onBegan = [&](const Touch&) { return ++backdropTouches, true; };
    backdrop->addTouchListener(std::move(l));
    app().tap({300, 500});
    EXPECT_EQ(backdropTouches, 1);  // and takes the touches

    // A page shown before is taken away by a failed load.
    view->loadHtmlString("<h1>Old</h1>");
    EXPECT_FALSE(view->loadFile("no_such_page.html"));
    EXPECT_FALSE(view->hasPage());
}

TEST_F(WebViewTest, BrokenMarkupIsShownAsBrowsersReadIt) {
    const std::string pages[] = {
        "",
        "plain text, no markup at all",
        "<h1>Broken<p>an unclosed <b>bold <i>run</div></span><table><tr><td>cell<td>next",
        "<html><body><h1 class=\"x\" style=\"color: #zzz; width: -5px; font-size: 1e9px\">Big</h1></body></html>",
        "<h1>\xff\xfe bad bytes \xe3\x81</h1><img src=\"missing.png\"><img>",
        "<style>h1 { display: none; } p { background: url(http://example.com/x.png) }</style><p>styled</p>",
        std::string(500, '<') + "div>" + std::string(300, '>'),
    };
    WebView* view = addView({300, 400});
    for (const std::string& html : pages) {
        SCOPED_TRACE(html.substr(0, 60));
        view->loadHtmlString(html);
        EXPECT_TRUE(view->hasPage());
        frame();
        view->scrollBy(1000);
        frame();
        EXPECT_GE(view->getScrollOffset(), 0.0f);
        EXPECT_LE(view->getScrollOffset(), view->getMaxScrollOffset());
    }
    view->loadHtmlString("<h1>Broken<h2>next</h1><p>an unclosed <b>bold");
    frame();
    const auto heading = view->findElement("h1");
    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(heading->text, "Broken");  // a heading cannot hold another: it was closed
    EXPECT_EQ(view->findElement("h2")->text, "next");
    EXPECT_EQ(view->findElement("p b")->text, "bold");
    EXPECT_FALSE(view->findElement("h3").has_value());
    EXPECT_FALSE(view->findElement("[[[").has_value());  // not a selector
}

std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string html;
    for (int i = 0; i < depth; ++i) html += open;
    html += "deep";
    for (int i = 0; i < depth; ++i) html += close;
    return html;
}

TEST_F(WebViewTest, APagePastItsLimitsIsRefusedAndAPlainNoticeShown) {
    struct Case {
        std::string html;
        const char* says;  ///< "" for a page within the limits
    };
    const Case cases[] = {
        {nested("<table><tr><td>", "</td></tr></table>", 5000), "elements deep"},
        {nested("<table><tr><td>", "", 20), "20 tables deep"},
        {nested("<div>", "</div>", 20000), "20000 elements deep"},
        {nested("<div>", "", 300), "elements deep"},
        {"<p>" + std::string(300 << 10, 'x') + "</p>", "KiB a page may have"},
        // Within: tables eight deep, and end tags left out as pages leave them out.
        {nested("<table><tr><td>", "</td></tr></table>", 8), ""},
        {nested("<div>", "</div>", 200), ""},
        {"<ul>" + nested("<li>item", "", 2000) + "</ul><p>one<p>two", ""},
        {"<table>" + nested("<tr><td>a<td>b", "", 2000) + "</table>", ""},
    };
    WebView* view = addView({300, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 40) + " (" + std::to_string(c.html.size()) + " bytes)");
        testing::internal::CaptureStderr();
        const bool shown = view->loadHtmlString(c.html, {}, "deep.html");
        frame();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(view->hasPage());
        if (*c.says == '\0') {
            EXPECT_TRUE(shown);
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_FALSE(shown);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("deep.html"), std::string::npos) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        const auto notice = view->findElement("p");
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->text, "このページは表示できません。");
    }
}

TEST_F(WebViewTest, APageFileTooLargeToReadShowsTheNotice) {
    testing_support::writeFile(dir.path() / "huge.html", std::string(1 << 20, ' '));
    WebView* view = addView({300, 400});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view->loadFile((dir.path() / "huge.html").string()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("more than the 256 KiB a page may have"), std::string::npos) << log;
    ASSERT_TRUE(view->findElement("p").has_value());
    EXPECT_EQ(view->findElement("p")->text, "このページは表示できません。");
}

TEST_F(WebViewTest, FontFamiliesMapToTheInstalledFaces) {
    WebView* view = addView();
    view->loadHtmlString(
        "<style>span { display: inline-block; font-size: 20px; }</style>"
        "<p><span id=mi style='font-family: monospace'>iiii</span>"
        "<span id=mw style='font-family: \"Courier New\", monospace'>WWWW</span>"
        "<span id=si style='font-family: sans-serif'>iiii</span>"
        "<span id=sw style='font-family: sans-serif'>WWWW</span>"
        "<span id=r>mahjong</span><span id=b style='font-weight: bold'>mahjong</span>"
        "<span id=unknown style='font-family: NoSuchFace'>\xe5\xbd\xb9</span>"
        "<span id=ja style='font-family: \"Noto Sans JP\"'>\xe5\xbd\xb9</span>");
    const auto width = [&](const char* id) { return view->findElement(std::string("#") + id)->box.size.width; };
    EXPECT_NEAR(width("mi"), width("mw"), 1.5f);  // monospaced: every letter as wide
    EXPECT_LT(width("si") * 1.5f, width("sw"));
    EXPECT_GT(width("b"), width("r"));          // the bold face, not the regular one
    EXPECT_FLOAT_EQ(width("unknown"), width("ja"));  // an unknown family falls back to Noto Sans CJK
    EXPECT_NEAR(width("ja"), 20.0f, 1.0f);       // a full-width kanji, one em
}

TEST_F(WebViewTest, PicturesAreFoundBesideThePageAndTextIsLaidOutAgainAtANewWidth) {
    makePicture("red.png", 40, 40, {255, 0, 0, 255});
    testing_support::writeFile(dir.path() / "page.html",
                               "<body style=\"margin:0; background:#0000ff\">"
                               "<img src=\"red.png\" width=\"40\" height=\"40\">"
                               "<p style=\"margin:0\">" +
                                   std::string(20, 'w') + " " + std::string(20, 'w') +
                                   "</p><p id=ja style=\"margin:0; font-size:16px\">"
                                   "門前でテンパイを宣言する。リーチ後、鳴きが入らないまま一巡以内にアガる。"
                                   "最後の捨て牌でロンする。</p></body>");
    WebView* view = addView({592, 200});
    ASSERT_TRUE(view->loadFile((dir.path() / "page.html").string()));
    frame();
    EXPECT_TRUE(near(at({20, 180}), {255, 0, 0, 255}, 2));  // the picture, top left
    EXPECT_TRUE(near(at({100, 180}), {0, 0, 255, 255}, 2));  // the body's background
    EXPECT_TRUE(near(at({300, 20}), {0, 0, 255, 255}, 2));   // the canvas fills the view
    const float wide = view->getPageHeight();
    const float wideJapanese = view->findElement("#ja")->box.size.height;
    EXPECT_GT(wideJapanese, 30.0f);  // Japanese has no spaces, yet it wraps: two lines
    EXPECT_EQ(view->paintCount(), 1);

    // Narrower: the two long words no longer share a line, and it is drawn again.
    view->setContentSize({300, 200});
    view->setPosition(origin.x + 150, origin.y + 100);  // the same bottom left
    frame();
    EXPECT_GT(view->getPageHeight(), wide);
    EXPECT_GE(view->findElement("#ja")->box.size.height, wideJapanese * 1.5f);  // three lines
    EXPECT_EQ(view->paintCount(), 2);
    EXPECT_TRUE(near(at({20, 180}), {255, 0, 0, 255}, 2));
}

}  // namespace
