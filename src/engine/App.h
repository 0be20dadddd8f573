#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace engine {

/// How the design area is fitted to the output.
enum class FitPolicy {
    /// Uniform scale, the whole design area visible, borders where the aspects differ.
    ShowAll,
};

/// The keys the game hears from the window (the others are left alone).
enum class Key {
    Escape,  ///< Escape, or the back key of a phone
    F11,
};

/// How the app draws. Defaults describe the real game window.
struct DisplayDef {
    /// No window: draw into an offscreen surface with the software renderer. Needs no
    /// display and no video driver (tests, CI, screenshots).
    bool headless = false;
    /// Output size in pixels. 0 × 0: the design size when headless, else a window as
    /// tall as fits the desktop with the design aspect.
    int width = 0;
    int height = 0;
    std::string title = "Riichi Mahjong";
    /// The pictures' density, 1 or 2 (@2x); 0 chooses by the output's scale. A browser page
    /// that fetched only one set of pictures pins it.
    float pictureDensity = 0;

    /// The defaults, made headless when $MAHJONG_HEADLESS is set to anything but "0"
    /// (running the game in CI or over ssh), with the size from $MAHJONG_HEADLESS_SIZE
    /// ("640x1136") when given, and the picture density from $MAHJONG_PICTURE_DENSITY
    /// ("1" or "2") when given.
    static DisplayDef fromEnvironment();
};

/// Runs the scenes: one running scene, per-frame updates and actions, touch dispatch and
/// drawing. The game's single clock: every update and action advances by the dt the
/// app passes, and tests advance it themselves with step().
class App {
public:
    static App& shared();

    /// Opens the output (window or offscreen surface). Calling it again replaces the
    /// output. False, with one message, when SDL cannot make it.
    bool init(const DisplayDef& def);
    /// Releases the scenes, the pool and the output.
    void shutdown();
    bool isInitialised() const { return renderer_ != nullptr; }
    bool isHeadless() const { return headless_; }

    void setDesignResolution(Size design, FitPolicy policy);
    Size getDesignResolution() const { return design_; }
    /// The part of the design area on screen: under show-all the whole design area.
    Size visibleSize() const { return design_; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    void setFrameInterval(float seconds) { frameInterval_ = seconds > 0 ? seconds : 1.0f / 60.0f; }
    float getFrameInterval() const { return frameInterval_; }

    // --- Scenes -------------------------------------------------------------------------
    /// Runs the first scene (or replaces the running one without a transition).
    void runFirstScene(Scene* scene) { switchScene(scene); }
    /// The new scene runs at once; the old one leaves the tree now and is released when
    /// the current dispatch ends.
    void switchScene(Scene* scene);
    /// Cross-fades from the running scene to the new one over seconds. The new scene runs
    /// (updates, actions, touches) at once; the old one is only drawn, fading out.
    void switchScene(Scene* scene, float fadeSeconds);
    Scene* currentScene() const { return running_.get() ? static_cast<Scene*>(running_.get()) : nullptr; }
    bool isInTransition() const { return outgoing_ != nullptr; }
    /// How many offscreen pictures the cross-fades have made: one per transition, kept
    /// for its frames and freed at its end (for checking that frames do not make their own).
    std::uint64_t fadeTexturesMade() const { return fadeTexturesMade_; }

    // --- Clock --------------------------------------------------------------------------
    /// Stops the animation loop: step() does nothing (no updates, no actions, no drawing)
    /// until resumeLoop.
    void pauseLoop() { animating_ = false; }
    void resumeLoop() { animating_ = true; }
    bool isLoopRunning() const { return animating_; }
    /// One frame of dt seconds: actions, scheduled calls, the transition, drawing; then
    /// removed nodes are released. The dt is taken as given (the real loop caps a stalled
    /// frame at 0.25 s before passing it).
    void step(float dt);
    /// Steps `frames` frames of the frame interval each.
    void stepFrames(int frames);
    std::uint64_t frameCount() const { return frames_; }
    /// Whether step() draws the frame (on by default). A simulation stepping the clock as
    /// fast as it can turns it off: the views are still built, updated and touched.
    void setDrawingEnabled(bool on) { drawing_ = on; }
    bool isDrawingEnabled() const { return drawing_; }

    // --- Input (the window's events, or injected by tests) ----------------------------
    void touchBegan(Vec2 design, int id = 0);
    void touchMoved(Vec2 design, int id = 0);
    void touchEnded(Vec2 design, int id = 0);
    void touchCancelled(int id = 0);
    /// A began then an ended at the same point.
    void tap(Vec2 design, int id = 0);
    void mouseWheel(Vec2 design, float dy);
    /// Gives touch id to keeper alone from now on: every other listener that claimed it
    /// hears onCancelled (a scroll view taking a drag from the button under the finger).
    void takeOverTouch(int id, const TouchListener* keeper);

    /// A key pressed in the window (or injected by tests): handed to the key handler
    /// inside a dispatch, so it may push or pop panels and replace scenes.
    void keyPressed(Key key);
    void setKeyHandler(std::function<void(Key)> handler) { keyHandler_ = std::move(handler); }

    // --- Dispatch -----------------------------------------------------------------------
    /// Runs fn when the current dispatch (a frame, a touch event) has ended, after the
    /// dispatch's own work and before removed nodes are released; at once when no dispatch
    /// is running (releasing nothing). Calls queued meanwhile run in the order queued.
    void afterDispatch(std::function<void()> fn);
    bool isDispatching() const { return dispatchDepth_ > 0; }

    // --- Output -------------------------------------------------------------------------
    /// Output pixels to design coordinates (the window's mouse) and back.
    Vec2 screenToDesign(Vec2 screen) const;
    Vec2 designToScreen(Vec2 design) const;
    /// The last drawn frame as PNG. False when there is no output or it cannot be written.
    bool saveScreenshot(const std::filesystem::path& file);
    /// The colour of the last drawn frame at a design point (nullopt outside the output).
    std::optional<Color4B> pixelAt(Vec2 design);
    /// Switches the window between full screen (at the desktop's size, the design area
    /// fitted with borders) and its windowed size. Nothing headless.
    void toggleFullScreen();
    bool isFullScreen() const;
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }

    // --- The real loop ------------------------------------------------------------------
    /// Called when the application goes to the background / comes back (the window is
    /// minimised or loses the focus; restored or focused again); see enterBackground.
    void setLifecycleHandlers(std::function<void()> onBackground, std::function<void()> onForeground);
    /// The application goes to the background: the loop stops (no frames, updates or
    /// actions), music and effects pause, then the game's handler runs. Twice in a row
    /// counts once. enterForeground undoes it: loop and sound go on, then the handler.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }
    /// One event of the window (or injected by tests), as the real loop hands it on: the
    /// left mouse button and the first finger down drive touch 0 (a second finger, the
    /// mouse while a finger is down and the mouse events SDL makes from touches are
    /// ignored); keys, size, minimising, focus and the app's lifecycle.
    void handleEvent(const SDL_Event& e);
    /// Runs the window's event loop at the frame interval until the window is closed or
    /// quit() is called. Returns the process exit code. In a browser the page runs one turn
    /// of it each frame instead, and this does not return.
    int runMainLoop();
    void quit() { quitRequested_ = true; }

private:
    App() = default;
    void layoutOutput();
    /// One turn of the real loop: the window's events, then a frame of the time since the
    /// last turn.
    void runLoopOnce();
    Vec2 windowToDesign(float x, float y) const;
    void beginDispatch() { ++dispatchDepth_; }
    void endDispatch();
    void drawFrame();
    void dispatchBegan(const Touch& touch);
    struct Claim;
    /// Hands touch to every claiming listener whose node is still running.
    void deliver(const std::vector<Claim>& claims, const Touch& touch,
                 std::function<void(const Touch&)> TouchListener::*callback, bool onlyEnabled, bool onlyLive);
    std::vector<Node*> listenerNodesInOrder();
    /// The running scene's nodes in drawing order, collected again only when the tree has
    /// changed (see Node::treeRevision) or another scene runs. Valid until the next call.
    const std::vector<Node*>& nodesInDrawOrder();

    std::vector<Node*> drawOrder_;
    std::uint64_t drawOrderRevision_ = 0;
    const Node* drawOrderScene_ = nullptr;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the headless output
    bool headless_ = false;
    int outputW_ = 0, outputH_ = 0;
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    Size design_{640, 1136};
    float frameInterval_ = 1.0f / 60.0f;
    bool animating_ = true;
    bool quitRequested_ = false;
    bool drawing_ = true;
    bool inBackground_ = false;
    float pictureDensity_ = 0;
    std::uint64_t frames_ = 0;
    // The real loop's state between turns.
    std::uint64_t loopLast_ = 0;
    bool mouseDown_ = false;
    std::int64_t finger_ = -1;  // the finger that drives the touch; -1 when none is down

    std::unique_ptr<Node> running_;
    std::unique_ptr<Node> outgoing_;  // the scene fading out
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    SDL_Texture* fadeLayer_ = nullptr;  // the incoming scene, drawn once a frame
    int fadeLayerW_ = 0, fadeLayerH_ = 0;
    std::uint64_t fadeTexturesMade_ = 0;
    void dropFadeLayer();

    struct Claim {
        std::shared_ptr<TouchListener> listener;
        NodeRef node;
    };
    std::map<int, std::vector<Claim>> claims_;
    std::map<int, Touch> touches_;
    int dispatchDepth_ = 0;
    std::vector<std::function<void()>> afterDispatch_;

    std::function<void()> onBackground_, onForeground_;
    std::function<void(Key)> keyHandler_;
};

}  // namespace engine
