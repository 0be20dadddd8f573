#pragma once

#include <array>
#include <functional>

#include "screens/ModalPanel.h"
#include "screens/ScreenParts.h"
#include "seat/SeatLevel.h"
#include "table_state/GameManager.h"

namespace engine {
class Button;
class ToggleButton;
}  // namespace engine

class ConfirmPanel;

/// The settings panel the header's settings button opens during a match: the computer
/// seats' level (相手の強さ: やさしい or つよい, the stored one shown chosen), the music and
/// sound-effect switches (showing the stored switches), the rules, retry, the table aids'
/// switches (自動和了, 鳴きなし, ツモ切り; 速度 普通/速い; 表示 待ち, フリテン) and close. A switch
/// that is on, and the chosen one of two, is lit.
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
    /// The retry button: asks first whether to leave the match; retry() when the player
    /// says so, nothing when they stay.
    void askToLeave();
    /// The question askToLeave shows (null while none is).
    ConfirmPanel* confirmPanel() const;
    /// Rules: BtnTap, a rules panel opened where this panel is, this panel closed.
    void openRules();
    /// Stores the computer seats' level and shows it chosen.
    void chooseLevel(SeatLevel::Level level);

    /// Runs after an aid's switch has been flipped and stored (the match shows the call
    /// switch anew).
    std::function<void()> aidsChanged;

    /// The switch of an aid; for Fast, the 速い button (普通 is normalSpeedButton).
    ScreenParts::TextButton* aidSwitch(GameManager::Aid aid) const;
    ScreenParts::TextButton* normalSpeedButton() const { return normalSpeed_; }

    /// The button of a level; the chosen one is lit.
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
    void addAidSwitches(float top);
    void showAids();

    engine::NodeRef confirm_;
    std::array<ScreenParts::TextButton*, GameManager::kAidCount> aids_{};  ///< by GameManager::Aid
    ScreenParts::TextButton* normalSpeed_ = nullptr;
    ScreenParts::TextButton* easyButton_ = nullptr;
    ScreenParts::TextButton* strongButton_ = nullptr;
    engine::ToggleButton* bgmSwitch_ = nullptr;
    engine::ToggleButton* seSwitch_ = nullptr;
    engine::Button* rulesButton_ = nullptr;
    engine::Button* retryButton_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};

