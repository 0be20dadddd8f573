#include "engine/WebView.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/PageContainer.h"
#include "engine/Render.h"
#include "engine/Texture.h"
#include "services/Files.h"
#include "services/Log.h"

namespace engine {

namespace {

// The page's picture is cut into strips this tall (output pixels): a long page stays
// within any renderer's largest texture.
constexpr int kStripRows = 2048;

litehtml::context& pageContext() {
    static litehtml::context context;
    static const bool loaded = (context.load_master_stylesheet(detail::defaultPageStyles()), true);
    (void)loaded;
    return context;
}

// What a page may be: laying out grows with the square of the nesting depth and
// several times over with each table inside a table, so past these a page is refused.
constexpr int kMaxElementDepth = 256;
constexpr int kMaxTableDepth = 8;

// What a page shows in place of one it refuses.
constexpr const char* kRefusedNotice =
    "<html><body style=\"background:#0f3a25;color:#ffffff;padding:24px\">"
    "<p>このページは表示できません。</p></body></html>";

bool isVoidElement(const std::string& tag) {
    static const char* const kVoid[] = {"area", "base",  "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* v) { return tag == v; });
}

// Elements whose start closes the open ones of their own kind (a list item, a cell, a
// row and its cells): whether the start of tag closes an open element named open.
bool closesOnStart(const std::string& tag, const std::string& open) {
    const bool cell = open == "td" || open == "th";
    if (tag == "li" || tag == "option" || tag == "p") return open == tag;
    if (tag == "td" || tag == "th") return cell;
    if (tag == "tr") return cell || open == "tr";
    if (tag == "dt" || tag == "dd") return open == "dt" || open == "dd";
    if (tag == "tbody" || tag == "thead" || tag == "tfoot") {
        return cell || open == "tr" || open == "tbody" || open == "thead" || open == "tfoot";
    }
    return false;
}

/// The deepest nesting of elements and of tables the page's markup opens, read as a
/// browser closes the end tags pages commonly leave out (cells, rows, list items,
/// paragraphs). Not a parser: a count that is right for the pages we show and at worst
/// somewhat deeper than a browser's for odd markup.
struct Nesting {
    int elements = 0, tables = 0;
};

Nesting nestingOf(const std::string& html) {
    Nesting deepest;
    std::vector<std::string> open;
    int tables = 0;
    const std::size_t n = html.size();
    std::size_t i = 0;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    while ((i = html.find('<', i)) != std::string::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == '/';
        std::size_t j = i + (closing ? 2 : 1);
        std::string tag;
        while (j < n && std::isalnum(static_cast<unsigned char>(html[j]))) tag += lower(html[j++]);
        const std::size_t end = html.find('>', j);
        if (tag.empty() || end == std::string::npos) {
            i = j;
            continue;
        }
        const bool selfClosing = end > i && html[end - 1] == '/';
        i = end + 1;
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), tag);
            if (match == open.rend()) continue;
            const auto from = match.base() - 1;
            tables -= static_cast<int>(std::count(from, open.end(), std::string("table")));
            open.erase(from, open.end());
            continue;
        }
        if (tag == "script" || tag == "style" || tag == "textarea" || tag == "title") {
            // Text to its end tag, whatever it holds.
            const std::size_t stop = html.find("</" + tag, i);
            i = stop == std::string::npos ? n : stop;
            continue;
        }
        if (isVoidElement(tag) || selfClosing) continue;
        while (!open.empty() && closesOnStart(tag, open.back())) open.pop_back();
        open.push_back(tag);
        if (tag == "table") ++tables;
        deepest.elements = std::max(deepest.elements, static_cast<int>(open.size()));
        deepest.tables = std::max(deepest.tables, tables);
    }
    return deepest;
}

/// Why a page is refused, "" when it may be shown.
std::string refusalOf(const std::string& html) {
    if (html.size() > services::limits::kPage.bytes) {
        return "it is larger than the " + std::to_string(services::limits::kPage.bytes >> 10) + " KiB a page may have";
    }
    const Nesting nesting = nestingOf(html);
    if (nesting.elements > kMaxElementDepth) {
        return "it nests " + std::to_string(nesting.elements) + " elements deep, more than the " +
               std::to_string(kMaxElementDepth) + " a page may";
    }
    if (nesting.tables > kMaxTableDepth) {
        return "it nests " + std::to_string(nesting.tables) + " tables deep, more than the " +
               std::to_string(kMaxTableDepth) + " a page may";
    }
    return "";
}

}  // namespace

std::string WebView::refusalOf(const std::string& html) { return engine::refusalOf(html); }

namespace {

// Output pixels per design unit along the node's x axis.
float outputScale(const Affine& full) { return std::hypot(full.a, full.b); }

}  // namespace

struct WebView::Page {
    explicit Page(std::filesystem::path base) : container(std::move(base)) {}
    // The document uses the container to its end (it deletes its fonts there), so the
    // container is declared first and outlives it.
    detail::PageContainer container;
    litehtml::document::ptr document;
    int width = 0;   // layout box, CSS pixels
    int height = 0;
    struct Strip {
        std::shared_ptr<Texture> texture;
        int top = 0;  // output pixels from the top of the page
        int rows = 0;
    };
    std::vector<Strip> strips;
    int pixelWidth = 0;
    float paintedScale = 0;  // 0: nothing painted since the last layout
    float seenScale = 0;     // the scale of the last frames, while it differs
    int steadyFrames = 0;
};

WebView::WebView() {
    TouchListener l;
    l.swallow = true;
    l.onBegan = [this](const Touch& t) { return hasPage() && containsWorld(t.location); };
    l.onMoved = [this](const Touch& t) {
        // Drag in the view's own units, whatever its scale: the page follows the finger.
        scrollBy(worldToNode(t.location).y - worldToNode(t.previous).y);
    };
    addTouchListener(std::move(l));
}

WebView::~WebView() = default;

WebView* WebView::create(Size size) {
    auto* view = makeNode<WebView>();
    view->setContentSize(size);
    return view;
}

bool WebView::loadFile(const std::string& name) {
    const auto path = services::Files::shared().fullPathFor(name);
    if (!path) {
        services::debugLog("web view: page \"%s\" not found", name.c_str());
        page_.reset();
        offset_ = 0;
        return false;
    }
    std::string why;
    const std::optional<std::string> text = services::readWholeFile(*path, &why, services::limits::kPage);
    if (!text) {
        services::debugLog("web view: page \"%s\" is not shown: %s", name.c_str(), why.c_str());
        show(kRefusedNotice, {});
        return false;
    }
    return loadHtmlString(*text, path->parent_path(), name);
}

bool WebView::loadHtmlString(const std::string& html, const std::filesystem::path& baseFolder, const std::string& name) {
    if (const std::string why = engine::refusalOf(html); !why.empty()) {
        services::debugLog("web view: page \"%s\" is not shown: %s", name.c_str(), why.c_str());
        show(kRefusedNotice, {});
        return false;
    }
    show(html, baseFolder);
    return true;
}

void WebView::show(const std::string& html, const std::filesystem::path& baseFolder) {
    page_ = std::make_unique<Page>(baseFolder);
    page_->document = litehtml::document::createFromUTF8(html.c_str(), &page_->container, &pageContext());
    offset_ = 0;
    layout();
}

bool WebView::hasPage() const { return page_ != nullptr && page_->document != nullptr; }

std::string WebView::getTitle() const { return page_ ? page_->container.caption() : std::string(); }

float WebView::getPageHeight() const { return hasPage() ? static_cast<float>(page_->document->height()) : 0.0f; }

float WebView::getMaxScrollOffset() const { return std::max(0.0f, getPageHeight() - getContentSize().height); }

void WebView::scrollBy(float dy) { offset_ = std::clamp(offset_ + dy, 0.0f, getMaxScrollOffset()); }

void WebView::setContentSize(Size s) {
    const Size before = getContentSize();
    Node::setContentSize(s);
    if (hasPage() && !(before == s)) layout();
}

void WebView::layout() {
    if (!hasPage()) return;
    const Size size = getContentSize();
    page_->width = std::max(1, static_cast<int>(std::lround(size.width)));
    page_->height = std::max(1, static_cast<int>(std::lround(size.height)));
    page_->container.setViewport(page_->width, page_->height);
    page_->document->render(page_->width);
    page_->strips.clear();
    page_->paintedScale = 0;
    scrollBy(0);
}

void WebView::paint(float scale) {
    Page& p = *page_;
    p.strips.clear();
    p.paintedScale = scale;
    p.steadyFrames = 0;
    ++paintCount_;
    // At least the view's height, so a short page's background fills the box.
    const float pageHeight = std::max(getPageHeight(), static_cast<float>(p.height));
    p.pixelWidth = std::max(1, static_cast<int>(std::ceil(static_cast<float>(p.width) * scale)));
    const int totalRows = std::max(1, static_cast<int>(std::ceil(pageHeight * scale)));
    for (int top = 0; top < totalRows; top += kStripRows) {
        const int rows = std::min(kStripRows, totalRows - top);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, p.pixelWidth, rows, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            services::debugLog("web view: no memory for a %d × %d page picture", p.pixelWidth, rows);
            p.strips.clear();
            return;
        }
        p.container.beginPaint(surface, scale, top);
        const int cssTop = static_cast<int>(std::floor(static_cast<float>(top) / scale));
        const litehtml::position clip(0, cssTop, p.width, static_cast<int>(std::ceil(rows / scale)) + 2);
        p.document->draw(0, 0, 0, &clip);
        p.container.endPaint();
        p.strips.push_back({Texture::fromSurface(surface), top, rows});
    }
}

void WebView::visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor) {
    if (!isVisible()) return;
    ctx.pushClip(getContentSize(), parentWorld * nodeToParentTransform());
    Node::visit(ctx, parentWorld, parentAlpha, parentColor);
    ctx.popClip();
}

void WebView::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    if (!hasPage() || alpha <= 0.0f) return;
    Page& p = *page_;
    const float scale = std::clamp(outputScale(ctx.designToScreen * world), 0.25f, 4.0f);
    // A new scale (a resized window, a scaled panel) is drawn again once it has held for
    // a few frames; while a panel's scale is animated the old picture is stretched.
    const auto same = [](float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(a, b); };
    if (p.strips.empty() && p.paintedScale == 0) {
        paint(scale);
    } else if (!same(scale, p.paintedScale)) {
        if (same(scale, p.seenScale)) {
            ++p.steadyFrames;
        } else {
            p.seenScale = scale;
            p.steadyFrames = 0;
        }
        if (p.steadyFrames >= 2) paint(scale);
    }
    if (p.strips.empty()) return;

    // Only the rows in view are copied.
    const float s = p.paintedScale;
    const float viewHeight = getContentSize().height;
    const float first = offset_ * s;
    const float last = (offset_ + viewHeight) * s;
    for (const Page::Strip& strip : p.strips) {
        const int lo = std::max(strip.top, static_cast<int>(std::floor(first)));
        const int hi = std::min(strip.top + strip.rows, static_cast<int>(std::ceil(last)));
        if (hi <= lo) continue;
        SpriteFrame frame;
        frame.texture = strip.texture;
        frame.rect = {0, static_cast<float>(lo - strip.top), static_cast<float>(p.pixelWidth),
                      static_cast<float>(hi - lo)};
        frame.originalSize = frame.rect.size;
        // Those rows' bottom edge in the view (y up), then pixels to design units.
        const float bottom = viewHeight - (static_cast<float>(hi) / s - offset_);
        const Affine place{1.0f / s, 0, 0, 1.0f / s, 0, bottom};
        ctx.drawFrame(frame, world * place, alpha, color, BlendMode::Normal);
    }
}

bool WebView::containsWorld(Vec2 world) const {
    if (!isVisibleInTree()) return false;
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        if (n != this && !n->clipsChildren()) continue;
        const Size s = n->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(n->worldToNode(world))) return false;
    }
    return true;
}

bool WebView::onMouseWheel(Vec2 world, float dy) {
    if (!hasPage() || !containsWorld(world)) return false;
    scrollBy(-dy * wheelStep_);
    return true;
}

std::optional<WebView::Element> WebView::findElement(const std::string& selector) const {
    if (!hasPage() || !page_->document->root()) return std::nullopt;
    const litehtml::element::ptr el = page_->document->root()->select_one(selector);
    if (!el) return std::nullopt;
    Element found;
    el->get_text(found.text);
    const litehtml::position pos = el->get_placement();
    const float viewHeight = getContentSize().height;
    found.box = {static_cast<float>(pos.x), viewHeight - (static_cast<float>(pos.bottom()) - offset_),
                 static_cast<float>(pos.width), static_cast<float>(pos.height)};
    return found;
}

}  // namespace engine
