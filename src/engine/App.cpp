#include "engine/App.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/Texture.h"
#include "services/Log.h"

namespace engine {

namespace {

// Keeps the clock sane after a stall (a breakpoint, a suspended laptop): one frame never
// advances the game by more than this.
constexpr float kMaxFrameSeconds = 0.25f;

}  // namespace

DisplayDef DisplayDef::fromEnvironment() {
    DisplayDef def;
    const char* headless = std::getenv("MAHJONG_HEADLESS");
    def.headless = headless != nullptr && *headless != '\0' && std::string(headless) != "0";
    if (const char* size = std::getenv("MAHJONG_HEADLESS_SIZE"); def.headless && size != nullptr) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192) {
            def.width = w;
            def.height = h;
        }
    }
    if (const char* density = std::getenv("MAHJONG_PICTURE_DENSITY"); density != nullptr) {
        if (std::string(density) == "1") def.pictureDensity = 1;
        if (std::string(density) == "2") def.pictureDensity = 2;
    }
    return def;
}

// Built on the first call. The SDL objects it comes to hold are released by shutdown or by another
// init, not by a destructor.
App& App::shared() {
    static App app;
    return app;
}

bool App::init(const DisplayDef& def) {
    // Tear down an earlier output, keeping the scenes.
    dropFadeLayer();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
    bumpRendererGeneration();
    headless_ = def.headless;
    pictureDensity_ = def.pictureDensity;

    if (headless_) {
        const int w = def.width > 0 ? def.width : static_cast<int>(design_.width);
        const int h = def.height > 0 ? def.height : static_cast<int>(design_.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            services::debugLog("cannot start video: %s", SDL_GetError());
            return false;
        }
        // The surface the game asks for: 8 bits a channel, 24-bit depth, 8-bit stencil.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        int w = def.width, h = def.height;
        if (w <= 0 || h <= 0) {
            // As tall as the desktop allows, with the design's aspect.
            SDL_Rect usable{0, 0, 720, 1280};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
            h = std::max(200, static_cast<int>(static_cast<float>(usable.h) * 0.92f));
            w = static_cast<int>(std::lround(static_cast<float>(h) * design_.width / design_.height));
        }
        window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ != nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer_ == nullptr) {
        services::debugLog("cannot make the game's output: %s", SDL_GetError());
        return false;
    }
    layoutOutput();
    return true;
}

void App::shutdown() {
    claims_.clear();
    touches_.clear();
    if (running_) running_->setRunningInTree(false);
    detail::returnToPool(std::move(running_));
    drawOrderScene_ = nullptr;
    drawOrder_.clear();
    detail::returnToPool(std::move(outgoing_));
    releasePendingNodes();
    dropFadeLayer();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
    bumpRendererGeneration();
    if (!headless_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    animating_ = true;
    if (inBackground_) Audio::shared().resume();
    inBackground_ = false;
    afterDispatch_.clear();
}

// A size that is zero or negative in either direction is ignored, which keeps the divisions by
// design_ in layoutOutput valid. It may be called before init: layoutOutput then returns at once,
// and init runs it again.
void App::setDesignResolution(Size design, FitPolicy /*policy: show all is the only one*/) {
    if (design.width > 0 && design.height > 0) design_ = design;
    layoutOutput();
}

void App::layoutOutput() {
    if (renderer_ == nullptr) return;
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    scale_ = std::min(static_cast<float>(outputW_) / design_.width, static_cast<float>(outputH_) / design_.height);
    offsetX_ = (static_cast<float>(outputW_) - design_.width * scale_) / 2;
    offsetY_ = (static_cast<float>(outputH_) - design_.height * scale_) / 2;
    // Pictures loaded from now on come at 2x where there are pixels enough to show them.
    setPictureDensity(pictureDensity_ > 0 ? pictureDensity_ : scale_ > 1.25f ? 2.0f : 1.0f);
}

// Design y grows upwards and output y downwards, hence the flip. With a scale of 1 and an offsetX_
// of 320, design (0, 0) lands on (320, 1136), the bottom left corner of the design area.
Vec2 App::designToScreen(Vec2 design) const {
    return {offsetX_ + design.x * scale_, offsetY_ + (design_.height - design.y) * scale_};
}

Vec2 App::screenToDesign(Vec2 screen) const {
    // Guards the divisions below; the inverse of designToScreen does not exist at scale 0.
    if (scale_ <= 0) return {};
    return {(screen.x - offsetX_) / scale_, design_.height - (screen.y - offsetY_) / scale_};
}

void App::setLifecycleHandlers(std::function<void()> onBackground, std::function<void()> onForeground) {
    onBackground_ = std::move(onBackground);
    onForeground_ = std::move(onForeground);
}

void App::enterBackground() {
    // Minimising a window can bring both a minimised and a focus-lost event; this check makes the
    // second one do nothing.
    if (inBackground_) return;
    inBackground_ = true;
    pauseLoop();
    Audio::shared().pause();
    if (onBackground_) onBackground_();
}

void App::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    resumeLoop();
    Audio::shared().resume();
    // Runs after loop and sound are back on, so the handler may pause either of them again and
    // have it stick.
    if (onForeground_) onForeground_();
}

// --- Scenes -------------------------------------------------------------------------------

void App::switchScene(Scene* scene) { switchScene(scene, 0.0f); }

void App::switchScene(Scene* scene, float fadeSeconds) {
    if (scene == nullptr || scene == running_.get()) return;
    std::unique_ptr<Node> incoming = detail::adoptPooled(scene);
    std::unique_ptr<Node> old = std::move(running_);
    if (old) old->setRunningInTree(false);
    if (fadeSeconds > 0 && old) {
        detail::returnToPool(std::move(outgoing_));  // a transition already under way ends
        outgoing_ = std::move(old);
        fadeDuration_ = fadeSeconds;
        fadeElapsed_ = 0;
    } else {
        detail::returnToPool(std::move(old));
    }
    running_ = std::move(incoming);
    drawOrderScene_ = nullptr;  // a new scene may sit where a released one was
    running_->setRunningInTree(true);
}

// --- Clock --------------------------------------------------------------------------------

void App::step(float dt) {
    if (!animating_) return;
    dt = std::max(dt, 0.0f);
    ++frames_;
    beginDispatch();

    // Only the nodes with work, in drawing order: most of the tree has none.
    const std::vector<Node*> busy = Node::busyInDrawOrder();
    // Nodes removed by an earlier node's step are no longer running and are skipped; they
    // stay allocated until the frame ends.
    for (Node* n : busy) {
        if (n->isRunning()) n->stepActions(dt);
    }
    for (Node* n : busy) {
        if (n->isRunning()) n->stepSchedules(dt);
    }

    if (outgoing_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) detail::returnToPool(std::move(outgoing_));
    }
    if (drawing_) drawFrame();

    endDispatch();
}

// Must run while the renderer that made the layer still exists, so init and shutdown call it
// before destroying the renderer.
void App::dropFadeLayer() {
    if (fadeLayer_ != nullptr && renderer_ != nullptr) SDL_DestroyTexture(fadeLayer_);
    fadeLayer_ = nullptr;
}

void App::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) step(frameInterval_);
}

void App::drawFrame() {
    if (renderer_ == nullptr) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // This black is what the borders around the design area show.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    RenderContext ctx;
    ctx.renderer = renderer_;
    SDL_RendererInfo info;
    ctx.software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ctx.frameNumber = frames_;
    // The same mapping as designToScreen() in matrix form: y is negated by -scale_ and shifted so
    // that design y 0 falls on the bottom edge of the design area.
    ctx.designToScreen = {scale_, 0, 0, -scale_, offsetX_, offsetY_ + design_.height * scale_};
    // Nothing is drawn over the borders around the design area.
    ctx.pushClip(design_, {});
    const Affine identity;
    // The old scene is drawn at full opacity and the new one is laid over it. If both were drawn
    // at half strength, the black background would show through in the middle of the fade.
    if (outgoing_) outgoing_->visit(ctx, identity, 1.0f, Color3B::white());
    if (running_) {
        const float progress = outgoing_ ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
        SDL_Texture* layer = nullptr;
        if (progress < 1.0f) {
            // The layer is copied over the whole output, so after a resize it must be made again
            // at the new size.
            if (fadeLayer_ != nullptr && (fadeLayerW_ != outputW_ || fadeLayerH_ != outputH_)) dropFadeLayer();
            if (fadeLayer_ == nullptr) {
                fadeLayer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outputW_, outputH_);
                fadeLayerW_ = outputW_;
                fadeLayerH_ = outputH_;
                if (fadeLayer_ != nullptr) ++fadeTexturesMade_;
            }
            layer = fadeLayer_;
        }
        if (layer != nullptr && SDL_SetRenderTarget(renderer_, layer) == 0) {
            // The incoming scene is drawn whole, then laid over the outgoing one at the
            // fade's alpha, so its own overlaps do not show through.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            // Cleared to transparent, so that places the new scene leaves uncovered still show the
            // old one.
            SDL_RenderClear(renderer_);
            // The clip stack is rebuilt after each change of render target, so that the clip is
            // set for the target now being drawn to.
            ctx.clips.clear();
            ctx.pushClip(design_, {});
            running_->visit(ctx, identity, 1.0f, Color3B::white());
            SDL_SetRenderTarget(renderer_, nullptr);
            ctx.clips.clear();
            ctx.pushClip(design_, {});
            SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
            // Progress 0.5 gives 127.5, rounded to an alpha of 128.
            SDL_SetTextureAlphaMod(layer, static_cast<Uint8>(std::lround(progress * 255.0f)));
            SDL_RenderCopy(renderer_, layer, nullptr, nullptr);
        } else {
            // The usual path when no fade runs, with progress at 1. It also serves when the layer
            // cannot be made or targeted: the opacity is then passed down to the nodes themselves.
            running_->visit(ctx, identity, progress, Color3B::white());
        }
    }
    // The layer is kept between the frames of one transition and freed on the first drawn frame
    // without an outgoing scene.
    if (!outgoing_) dropFadeLayer();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
}

// --- Touch --------------------------------------------------------------------------------

const std::vector<Node*>& App::nodesInDrawOrder() {
    // Most steps change nothing in the tree (a timer runs, a tile slides): the walk of
    // every node and the sorting of their children are done again only after a change.
    const Node* scene = running_.get();
    if (scene != drawOrderScene_ || Node::treeRevision() != drawOrderRevision_) {
        drawOrder_.clear();
        if (running_) running_->collectInDrawOrder(drawOrder_);
        drawOrderScene_ = scene;
        // Collecting sorts children, which changes no revision.
        drawOrderRevision_ = Node::treeRevision();
    }
    return drawOrder_;
}

std::vector<Node*> App::listenerNodesInOrder() {
    const std::vector<Node*>& order = nodesInDrawOrder();
    std::vector<Node*> front;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->touchListeners().empty()) front.push_back(*it);
    }
    return front;
}

// Builds one entry per listener, sorts the entries into offering order, then calls onBegan down
// the list and records each listener that returns true as a claim. Moves and ends go to those
// claims alone. It must run inside a dispatch, because the entries hold raw node pointers while
// handlers may remove nodes.
void App::dispatchBegan(const Touch& touch) {
    struct Entry {
        int group;           // 0: fixed below zero, 1: scene graph, 2: fixed above zero
        int priority;        // the fixed priority within its group
        std::size_t owner;   // depth of the node whose priority this is (0: front-most)
        int sub;             // 0: a listener inside the owner, 1: the owner's own
        std::size_t depth;   // this listener's node depth
        int lead;            // 0: offered before its node's descendants, 1: in its place
        std::shared_ptr<TouchListener> listener;
        Node* node;
    };
    const std::vector<Node*> nodes = listenerNodesInOrder();
    std::map<const Node*, std::size_t> depthOf;
    for (std::size_t i = 0; i < nodes.size(); ++i) depthOf[nodes[i]] = i;
    // The nearest ancestor holding a fixed-priority listener, with that priority.
    auto fixedOwner = [&](const Node* n) -> std::pair<const Node*, int> {
        for (const Node* p = n->getParent(); p != nullptr; p = p->getParent()) {
            for (const auto& l : p->touchListeners()) {
                if (l->fixedPriority != 0 && depthOf.count(p) != 0) return {p, l->fixedPriority};
            }
        }
        return {nullptr, 0};
    };
    // The outermost ancestor whose listener keeps its whole subtree with it (a panel's
    // veil), with its priority.
    auto subtreeOwner = [&](const Node* n) -> std::pair<const Node*, int> {
        std::pair<const Node*, int> found{nullptr, 0};
        for (const Node* p = n->getParent(); p != nullptr; p = p->getParent()) {
            for (const auto& l : p->touchListeners()) {
                // The walk goes on to the root and overwrites found, so of several nested keepers
                // the outermost one wins.
                if (l->keepsSubtree && l->fixedPriority != 0 && depthOf.count(p) != 0) found = {p, l->fixedPriority};
            }
        }
        return found;
    };
    auto isInside = [](const Node* n, const Node* ancestor) {
        for (const Node* p = n; p != nullptr; p = p->getParent()) {
            if (p == ancestor) return true;
        }
        return false;
    };
    // The front-most place among a node and its descendants that listen.
    auto frontMostInside = [&](std::size_t at) {
        for (std::size_t j = 0; j < at; ++j) {
            if (isInside(nodes[j], nodes[at])) return j;
        }
        return at;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& list = nodes[i]->touchListeners();
        for (const auto& l : list) {
            const int p = l->fixedPriority;
            // A listener offered before its descendants takes the place of the front-most of them,
            // and lead breaks the tie. With a scroll view at index 3 and its buttons at 1 and 2,
            // the view's place becomes 1 with lead 0, ahead of the button at 1 with lead 1.
            const std::size_t place = l->beforeDescendants ? frontMostInside(i) : i;
            const int lead = l->beforeDescendants ? 0 : 1;
            // Tested first, so a keeper's priority overrides even a fixed priority that the
            // listener has itself. That keeps the whole subtree together in the order.
            if (const auto [keeper, keeperPriority] = subtreeOwner(nodes[i]); keeper != nullptr) {
                entries.push_back({keeperPriority < 0 ? 0 : 2, keeperPriority, depthOf[keeper], 0, place, lead, l, nodes[i]});
                continue;
            }
            if (p != 0) {
                entries.push_back({p < 0 ? 0 : 2, p, place, 1, place, lead, l, nodes[i]});
                continue;
            }
            const auto [owner, ownerPriority] = fixedOwner(nodes[i]);
            if (owner != nullptr) {
                entries.push_back({ownerPriority < 0 ? 0 : 2, ownerPriority, depthOf[owner], 0, place, lead, l, nodes[i]});
            } else {
                // With no fixed priority on itself or above it, the listener belongs to the scene
                // graph group and is ordered by depth alone.
                entries.push_back({1, 0, place, 1, place, lead, l, nodes[i]});
            }
        }
    }
    // Lower values go first: priority -2 comes before -1, then the scene graph, then 1. A stable
    // sort keeps several listeners of one node in the order in which the node lists them when all
    // else is equal.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) {
        if (l.group != r.group) return l.group < r.group;
        if (l.priority != r.priority) return l.priority < r.priority;
        if (l.owner != r.owner) return l.owner < r.owner;
        if (l.sub != r.sub) return l.sub < r.sub;
        if (l.depth != r.depth) return l.depth < r.depth;
        return l.lead < r.lead;
    });
    // A began for an id that is already in use starts with no claims.
    claims_[touch.id].clear();
    const Node* confinedTo = nullptr;  // a claiming, swallowing listener offered before its descendants
    for (const Entry& e : entries) {
        // Once a listener such as a scroll view has claimed and swallowed the touch ahead of its
        // descendants, listeners inside it still get their chance, but those elsewhere do not.
        if (confinedTo != nullptr && !isInside(e.node, confinedTo)) continue;
        // An earlier handler may have removed or hidden this node.
        if (!e.listener->enabled || !e.listener->onBegan || !e.node->isRunning() || !e.node->isVisibleInTree()) continue;
        if (!e.listener->onBegan(touch)) continue;
        claims_[touch.id].push_back({e.listener, e.node->ref()});
        // A claim that does not swallow leaves the touch open to the listeners after it, so one
        // touch can have several claims.
        if (!e.listener->swallow) continue;
        if (!e.listener->beforeDescendants) break;
        // The first such node stays the limit; another one nested inside it does not narrow it
        // further.
        if (confinedTo == nullptr) confinedTo = e.node;
    }
}

// Callers pass a list of their own rather than the one in claims_, as callbacks may change that
// map during the loop. With onlyEnabled, disabled listeners are skipped. With onlyLive, each claim
// is checked again against claims_ just before its call.
void App::deliver(const std::vector<Claim>& claims, const Touch& touch,
                  std::function<void(const Touch&)> TouchListener::*callback, bool onlyEnabled, bool onlyLive) {
    for (const Claim& c : claims) {
        Node* node = c.node.get();
        const TouchListener& listener = *c.listener;
        // The node reference can be empty by now, or the node may have left the running tree since
        // it claimed the touch.
        if (node == nullptr || !node->isRunning() || (onlyEnabled && !listener.enabled)) continue;
        if (onlyLive) {
            // An earlier listener may have taken the touch over meanwhile.
            const auto live = claims_.find(touch.id);
            if (live == claims_.end() ||
                std::none_of(live->second.begin(), live->second.end(),
                             [&](const Claim& l) { return l.listener == c.listener; })) {
                continue;
            }
        }
        if (listener.*callback) (listener.*callback)(touch);
    }
}

// If keeper holds no claim on the touch, all claimants are cancelled and nobody keeps it. Nothing
// happens for a touch that has ended, since touchEnded forgets the id before calling its
// listeners.
void App::takeOverTouch(int id, const TouchListener* keeper) {
    auto it = claims_.find(id);
    const auto touch = touches_.find(id);
    if (it == claims_.end() || touch == touches_.end()) return;
    std::vector<Claim> others;
    std::vector<Claim> kept;
    for (Claim& c : it->second) (c.listener.get() == keeper ? kept : others).push_back(std::move(c));
    // Stored before the cancels go out, so a touchMoved delivery still in progress finds the
    // others gone and skips them.
    it->second = std::move(kept);
    deliver(others, touch->second, &TouchListener::onCancelled, false, false);
}

void App::afterDispatch(std::function<void()> fn) {
    if (!fn) return;
    if (dispatchDepth_ == 0) {
        // Not a dispatch end either: what fn removes waits in the pool like any removal,
        // and nodes made but not yet added stay valid.
        fn();
        return;
    }
    afterDispatch_.push_back(std::move(fn));
}

void App::endDispatch() {
    // An inner dispatch just steps back out; the queue and the pending nodes are left to the
    // outermost one.
    if (--dispatchDepth_ > 0) return;
    // The queued calls run inside a dispatch of their own, so what they queue runs after
    // them and what they remove lives until they are all done.
    ++dispatchDepth_;
    // The size is read again on each pass because fn may queue more calls, which then run in this
    // same loop.
    for (std::size_t i = 0; i < afterDispatch_.size(); ++i) {
        // Moved out before the call, because a push_back made by fn can reallocate the vector
        // underneath it.
        auto fn = std::move(afterDispatch_[i]);
        fn();
    }
    afterDispatch_.clear();
    --dispatchDepth_;
    // Comes last, at depth 0, when no step, delivery or queued call of this dispatch can still be
    // using a removed node.
    releasePendingNodes();
}

void App::touchBegan(Vec2 design, int id) {
    beginDispatch();
    Touch touch{id, design, design, design};
    // Recorded before the listeners are asked, so the touch is already known while their handlers
    // run.
    touches_[id] = touch;
    dispatchBegan(touch);
    endDispatch();
}

void App::touchMoved(Vec2 design, int id) {
    auto it = touches_.find(id);
    // A move without a began is ignored, as is one after the touch has ended.
    if (it == touches_.end()) return;
    beginDispatch();
    it->second.previous = it->second.location;
    it->second.location = design;
    const Touch touch = it->second;
    const auto claims = claims_[id];  // a copy: a callback may add or drop listeners
    // Checks claims live, so a listener that loses the touch to takeOverTouch during this very
    // move gets no onMoved after its onCancelled.
    deliver(claims, touch, &TouchListener::onMoved, true, true);
    endDispatch();
}

void App::touchEnded(Vec2 design, int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    beginDispatch();
    it->second.previous = it->second.location;
    it->second.location = design;
    const Touch touch = it->second;
    // Touch and claims are both forgotten before the callbacks run, so a handler may begin a new
    // touch with the same id without it being erased afterwards.
    touches_.erase(it);
    const auto claims = std::move(claims_[id]);
    claims_.erase(id);
    // The last argument has to be false: the claims have left claims_, so a live check would skip
    // them all.
    deliver(claims, touch, &TouchListener::onEnded, true, false);
    endDispatch();
}

void App::touchCancelled(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    beginDispatch();
    const Touch touch = it->second;
    touches_.erase(it);
    const auto claims = std::move(claims_[id]);
    claims_.erase(id);
    // A cancel reaches disabled listeners too, so they can undo what their began did.
    deliver(claims, touch, &TouchListener::onCancelled, false, false);
    endDispatch();
}

void App::tap(Vec2 design, int id) {
    touchBegan(design, id);
    touchEnded(design, id);
}

void App::mouseWheel(Vec2 design, float dy) {
    beginDispatch();
    const std::vector<Node*> order = nodesInDrawOrder();  // a copy: a handler may change the tree
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        if (n->isRunning() && n->isVisibleInTree() && n->onMouseWheel(design, dy)) break;
    }
    endDispatch();
}

// --- Output -------------------------------------------------------------------------------

bool App::saveScreenshot(const std::filesystem::path& file) {
    if (renderer_ == nullptr) return false;
    if (surface_ != nullptr) return IMG_SavePNG(surface_, file.c_str()) == 0;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) return false;
    // A window has no surface_ to read, so the pixels are copied back from the renderer at the
    // output's size, not the window's size in points.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, file.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

std::optional<Color4B> App::pixelAt(Vec2 design) {
    if (renderer_ == nullptr) return std::nullopt;
    const Vec2 s = designToScreen(design);
    // Floor rather than a plain cast: -0.5 becomes -1 and is rejected, where a cast would give 0,
    // a pixel inside the output.
    const int x = static_cast<int>(std::floor(s.x));
    const int y = static_cast<int>(std::floor(s.y));
    // The bottom edge is outside: on a 640 by 1136 output at scale 1, design y 0 maps to row 1136
    // and gives nullopt, while y 0.5 maps to row 1135.
    if (x < 0 || y < 0 || x >= outputW_ || y >= outputH_) return std::nullopt;
    Uint32 pixel = 0;
    if (surface_ != nullptr) {
        SDL_LockSurface(surface_);
        // Rows are pitch bytes apart, which may be more than width * 4; each pixel takes 4 bytes.
        pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4);
        SDL_UnlockSurface(surface_);
    } else {
        const SDL_Rect r{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return std::nullopt;
    }
    // The pixel is packed as alpha, red, green, blue from the top byte down: 0xFF102030 gives red
    // 0x10, green 0x20, blue 0x30 and alpha 0xFF.
    return Color4B{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                   static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)};
}

// --- The real loop ------------------------------------------------------------------------

void App::keyPressed(Key key) {
    if (!keyHandler_) return;
    beginDispatch();
    keyHandler_(key);
    endDispatch();
}

void App::toggleFullScreen() {
    if (window_ == nullptr) return;
    SDL_SetWindowFullscreen(window_, isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Fits the design again at once, without waiting for the size event, so that drawing and input
    // mapping agree from here on.
    layoutOutput();
}

bool App::isFullScreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Vec2 App::windowToDesign(float x, float y) const {
    // Window points to output pixels (they differ on high-density screens).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float fx = static_cast<float>(outputW_) / static_cast<float>(std::max(1, ww));
    const float fy = static_cast<float>(outputH_) / static_cast<float>(std::max(1, wh));
    return screenToDesign({x * fx, y * fy});
}

void App::handleEvent(const SDL_Event& e) {
    // A finger drives touch id 0 as the mouse does; while one is down a second is ignored,
    // and the mouse events SDL makes from touches are left out.
    const auto fingerToDesign = [this](float x, float y) {
        return screenToDesign({x * static_cast<float>(outputW_), y * static_cast<float>(outputH_)});
    };
    switch (e.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && finger_ < 0) {
                mouseDown_ = true;
                touchBegan(windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                touchMoved(windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                touchEnded(windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
            if (finger_ < 0 && !mouseDown_) {
                finger_ = e.tfinger.fingerId;
                touchBegan(fingerToDesign(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId == finger_) touchMoved(fingerToDesign(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId == finger_) {
                finger_ = -1;
                touchEnded(fingerToDesign(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            mouseWheel(windowToDesign(static_cast<float>(x), static_cast<float>(y)), e.wheel.preciseY);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layoutOutput();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) enterBackground();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) enterForeground();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture's contents went: each makes its copy again (a picture from its
            // file) at its next draw.
            texturesLost();
            dropFadeLayer();
            break;
        case SDL_RENDER_TARGETS_RESET: dropFadeLayer(); break;
        case SDL_KEYDOWN:
            if (e.key.repeat != 0) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) keyPressed(Key::Escape);
            if (e.key.keysym.sym == SDLK_F11) keyPressed(Key::F11);
            break;
        default: break;
    }
}

void App::runLoopOnce() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handleEvent(e);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const float dt = std::min(kMaxFrameSeconds, static_cast<float>(static_cast<double>(now - loopLast_) / frequency));
    loopLast_ = now;
    step(dt);
}

int App::runMainLoop() {
    if (renderer_ == nullptr) return 1;
    quitRequested_ = false;
    mouseDown_ = false;
    finger_ = -1;
    loopLast_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The browser calls a turn before each repaint. This never returns: the call leaves
    // main's frames as they are (the game's objects on them stay alive) and hands the
    // thread back to the page.
    emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->runLoopOnce(); }, this, 0, 1);
    return 0;
#else
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quitRequested_) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        runLoopOnce();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        const double wait = static_cast<double>(frameInterval_) - spent;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
#endif
}

}  // namespace engine
