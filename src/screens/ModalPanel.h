#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/Widgets.h"
#include "records/Enums.h"

/// The base of the full-screen panels the title and the match open (settings, rules,
/// yaku list): black at alpha 178, the size of the visible area, positioned by its
/// centre, shown on its scene's panel stack, whose veil swallows every touch the panel's
/// own buttons do not take, so nothing beneath reacts while the panel is shown. The
/// panel dims the screen itself, so it looks the same pushed on a clear veil by the
/// match. A panel keeps no state between openings: each is created when opened and
/// released when closed.
class ModalPanel : public engine::ColorLayer {
public:
    /// Shows the panel on scene's panel stack at level (its drawing level among the
    /// scene's children). Shown when the current dispatch ends.
    void open(engine::Scene& scene, int level);
    /// Takes the panel off the screen; it is released when the current dispatch ends.
    /// A panel pushed by someone else (the match) or added by hand is removed from its
    /// parent, which takes it off the stack too.
    void close();
    /// The back key (Escape on the desktop) closes the panel as its close button would,
    /// without the button's sound.
    virtual void closeByBackKey() { close(); }
    /// The scene and level it was opened at (null before open).
    engine::Scene* openedIn() const { return scene_; }
    int openedAt() const { return level_; }

protected:
    ModalPanel();

private:
    engine::Scene* scene_ = nullptr;
    int level_ = 0;
};

namespace screens {

/// A button of the game's screens: normal and pressed pictures, acting when a touch on it
/// ends (after playing effect), never on the press. Null when the normal picture is
/// missing.
engine::Button* makeButton(const std::string& normal, const std::string& pressed, Enums::SoundEffectType effect,
                           std::function<void()> action);

/// The pictures of a sound switch: prefix "setting_bgm", "title_se", ... followed by
/// "_enable"/"_disable" and "_off" (normal) / "_on" (pressed).
engine::ToggleButton::Pictures switchPictures(const std::string& prefix);

/// A music or sound-effect switch showing the stored state of GameManager's switch of
/// that type. A touch that ends on it inverts the stored switch; for music it stops the
/// music (switched off) or starts it (switched on); then it plays BtnTap, heard only
/// when effects are on. Null when a picture is missing.
engine::ToggleButton* makeSoundSwitch(const std::string& prefix, Enums::SoundType type);

}  // namespace screens
