#pragma once

#include <functional>

#include "screens/ModalPanel.h"
#include "seat/SeatLevel.h"

namespace ScreenParts {
class TextButton;
}  // namespace ScreenParts

namespace engine {
class Button;
class ToggleButton;
}  // namespace engine

/// The settings panel the header's settings button opens during a match: the computer
/// seats' level (相手の強さ: やさしい or つよい, the stored one shown chosen), the music and
/// sound-effect switches (showing the stored switches), the rules, retry and close.
class SettingLayer : public ModalPanel {
public:
    /// leave runs after retry has reset the match: the match hands it over and it goes
    /// back to the title (replacing the scene from it is safe). It may be empty.
    static SettingLayer* create(std::function<void()> leave = {});
    SettingLayer() = default;
    bool init();

    /// Retry: BtnTap, the retry event, the table state back to a match's start (a new
    /// wall, no sticks, East 1 at 25000 points each, calls offered), the panel closed,
    /// then leave. The abandoned match is not recorded: nothing is written to the play
    /// records.
    void retry();
    /// Rules: BtnTap, a rules panel opened where this panel is, this panel closed.
    void openRules();
    /// Stores the computer seats' level and shows it chosen.
    void chooseLevel(SeatLevel::Level level);

    /// The button of a level; the chosen one is drawn at full opacity, the other dimmed.
    ScreenParts::TextButton* levelButton(SeatLevel::Level level) const {
        return level == SeatLevel::Level::Easy ? easyButton_ : strongButton_;
    }
    engine::ToggleButton* bgmSwitch() const { return bgmSwitch_; }
    engine::ToggleButton* seSwitch() const { return seSwitch_; }
    engine::Button* rulesButton() const { return rulesButton_; }
    engine::Button* retryButton() const { return retryButton_; }
    engine::Button* closeButton() const { return closeButton_; }

private:
    void showLevel(SeatLevel::Level level);

    std::function<void()> leave_;
    ScreenParts::TextButton* easyButton_ = nullptr;
    ScreenParts::TextButton* strongButton_ = nullptr;
    engine::ToggleButton* bgmSwitch_ = nullptr;
    engine::ToggleButton* seSwitch_ = nullptr;
    engine::Button* rulesButton_ = nullptr;
    engine::Button* retryButton_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};
