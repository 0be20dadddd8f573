// The yaku page in its 592 × 872 web view, drawn by the software renderer into an
// offscreen surface: the cost of a frame while the page is scrolled (one copy of the
// rows in view; an empty scene's frame alongside for comparison), and the cost of
// loading it (reading, laying out, drawing the page's picture once).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/App.h"
#include "engine/WebView.h"

namespace {

using namespace engine;

constexpr Size kDesignResolution{640, 1136};
constexpr float kFrameInterval = 1.0f / 60.0f;

bool openApp(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DisplayDef def;
    def.headless = true;
    def.width = static_cast<int>(state.range(0));
    def.height = static_cast<int>(state.range(1));
    App& app = App::shared();
    app.setDesignResolution(kDesignResolution, FitPolicy::ShowAll);
    if (!app.init(def)) {
        state.SkipWithError("no renderer");
        return false;
    }
    return true;
}

WebView* yakuPage(Scene* scene) {
    WebView* view = WebView::create({592, 872});
    view->setPosition(24, 132);
    scene->addChild(view);
    return view->loadFile("index.html") ? view : nullptr;
}

void WebViewScrolledFrame(benchmark::State& state) {
    if (!openApp(state)) return;
    App& app = App::shared();
    Scene* scene = Scene::create();
    app.runFirstScene(scene);
    WebView* view = state.range(2) != 0 ? yakuPage(scene) : nullptr;
    if (state.range(2) != 0 && view == nullptr) {
        state.SkipWithError("index.html not found");
        app.shutdown();
        return;
    }
    app.step(kFrameInterval);  // the first frame draws the page's picture
    float step = 7;
    for (auto _ : state) {
        if (view != nullptr) {
            view->scrollBy(step);
            if (view->getScrollOffset() <= 0 || view->getScrollOffset() >= view->getMaxScrollOffset()) step = -step;
        }
        app.step(kFrameInterval);
    }
    if (view != nullptr) state.counters["paints"] = view->paintCount();
    app.shutdown();
}

void WebViewLoad(benchmark::State& state) {
    if (!openApp(state)) return;
    App& app = App::shared();
    Scene* scene = Scene::create();
    app.runFirstScene(scene);
    for (auto _ : state) {
        WebView* view = yakuPage(scene);
        if (view == nullptr) {
            state.SkipWithError("index.html not found");
            break;
        }
        app.step(kFrameInterval);
        view->removeFromParent();
    }
    app.shutdown();
}

}  // namespace

// Output width, height; 1 with the page, 0 for an empty scene.
BENCHMARK(WebViewScrolledFrame)
    ->Args({640, 1136, 0})
    ->Args({640, 1136, 1})
    ->Args({1280, 2272, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WebViewLoad)->Args({640, 1136})->Args({1280, 2272})->Unit(benchmark::kMillisecond);
