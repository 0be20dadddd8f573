#pragma once

#include <optional>

#include "engine/Node.h"
#include "model/MatchSave.h"

namespace engine {
class Button;
class Sprite;
class ToggleButton;
}  // namespace engine

class ConfirmPanel;

/// The home screen: the logo, the music and sound-effect switches showing the stored
/// switches, and the start, rules, records and (where the host has a ranking) ranking
/// buttons; with an unfinished match kept, continue beside start. A new one is built
/// each time the title is entered (after the splash and after every match).
class Title : public engine::Layer {
public:
    /// A new scene holding one Title.
    static engine::Scene* createScene();
    static Title* create();
    Title() = default;
    /// The background, the switches and logo, the button panel, the footer, then the
    /// music (started, or kept playing, when its switch is on).
    bool init();
    void setSoundSettingButtonAndTitle();
    void setCenterButton();
    void setFooterBanner();

    /// Start: BtnTap, then a new match replaces the title. Only the first press counts:
    /// presses that follow before the title has gone start nothing more. With an
    /// unfinished match kept, the player is asked first, since the new match replaces it:
    /// はい starts, いいえ stays on the title.
    void start();
    /// Continue: BtnTap, then the kept match replaces the title, as start does; nothing
    /// while start's question is up.
    void continueMatch();
    /// Start's question, while it is up; null otherwise.
    ConfirmPanel* confirmPanel() const;
    /// Rules and records open their panel over the title.
    void openRules();
    void openRecords();

    /// The drawing level of the panels the title opens.
    static constexpr int kPanelLevel = 10;

    engine::ToggleButton* bgmSwitch() const { return bgmSwitch_; }
    engine::ToggleButton* seSwitch() const { return seSwitch_; }
    engine::Sprite* logo() const { return logo_; }
    engine::Sprite* buttonPanel() const { return buttonPanel_; }
    engine::Button* startButton() const { return startButton_; }
    /// Null when no unfinished match is kept.
    engine::Button* continueButton() const { return continueButton_; }
    engine::Button* rulesButton() const { return rulesButton_; }
    engine::Button* recordsButton() const { return recordsButton_; }
    /// Null where the host has no ranking to show.
    engine::Button* rankingButton() const { return rankingButton_; }
    engine::Sprite* footer() const { return footer_; }

private:
    /// A new match replaces the title (once).
    void startNew();

    bool started_ = false;
    engine::NodeRef confirm_;
    /// The kept match continue takes up, read once as the title is built.
    std::optional<model::SavedMatch> kept_;
    engine::Button* continueButton_ = nullptr;
    engine::ToggleButton* bgmSwitch_ = nullptr;
    engine::ToggleButton* seSwitch_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    engine::Sprite* buttonPanel_ = nullptr;
    engine::Button* startButton_ = nullptr;
    engine::Button* rulesButton_ = nullptr;
    engine::Button* recordsButton_ = nullptr;
    engine::Button* rankingButton_ = nullptr;
    engine::Sprite* footer_ = nullptr;
};
