#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"

namespace engine {

/// A local HTML page shown in a box: laid out by litehtml at the box's width (one CSS
/// pixel is one design unit), drawn once into a picture at the output's resolution
/// (again when the width or the drawn scale changes), so a frame costs one copy.
/// Clipped to its box; scrolled vertically by dragging and by the mouse wheel, stopping
/// at the top and at the end of the page. Anchored at its bottom left.
class WebView : public Node {
public:
    /// An empty view of that size (design units).
    static WebView* create(Size size);
    WebView();
    ~WebView() override;

    /// Shows the page of that resource name ("index.html"), found through the search
    /// paths; its pictures and style sheets are found beside it. False, the view empty
    /// and one log line naming the page, when it is missing. False, one log line saying
    /// why and a plain notice in the view, when it cannot be read or is refused.
    bool loadFile(const std::string& name);
    /// Shows a page given as text; relative links are looked up in baseFolder.
    /// Broken markup is read the way browsers read it. A page past the limits (its size,
    /// the nesting of its elements, of its tables) is refused: false, one log line naming
    /// it (name) and saying why, and the plain notice shown instead.
    bool loadHtmlString(const std::string& html, const std::filesystem::path& baseFolder = {},
                        const std::string& name = "(text)");
    /// Why loadHtmlString would refuse that page; "" when it would show it.
    static std::string refusalOf(const std::string& html);
    bool hasPage() const;
    /// The page's <title>; empty without one.
    std::string getTitle() const;
    /// The laid-out page's height in design units (0 without a page).
    float getPageHeight() const;

    /// How far the page is scrolled from its top, 0 .. getMaxScrollOffset().
    float getScrollOffset() const { return offset_; }
    float getMaxScrollOffset() const;
    /// Moves the page up by dy design units (negative: down), stopping at its ends.
    void scrollBy(float dy);
    void jumpToTop() { offset_ = 0; }
    /// Design units moved per notch of the mouse wheel.
    void setWheelStep(float step) { wheelStep_ = step; }

    /// An element of the page found by a CSS selector ("h1", "tr[data-role=\"3\"]").
    struct Element {
        std::string text;  ///< its text, markup removed
        Rect box;          ///< its content box (inside padding) in the view's space, y up, as scrolled now
    };
    /// The first element matching selector; nullopt when none does or there is no page.
    std::optional<Element> findElement(const std::string& selector) const;
    /// How often the page has been drawn into its picture (to check it is not per frame).
    int paintCount() const { return paintCount_; }

    void setContentSize(Size s) override;
    bool clipsChildren() const override { return true; }
    void visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor) override;
    bool onMouseWheel(Vec2 world, float dy) override;

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;

private:
    struct Page;
    void show(const std::string& html, const std::filesystem::path& baseFolder);
    void layout();
    void paint(float scale);
    bool containsWorld(Vec2 world) const;

    std::unique_ptr<Page> page_;
    float offset_ = 0;
    float wheelStep_ = 60;
    int paintCount_ = 0;
};

}  // namespace engine
