#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace ScreenParts {
class TextButton;
}  // namespace ScreenParts

/// The final standings: the human's rank and points, the table of all four seats (place,
/// name, final points, change over the match; the human's row marked), and the button
/// back to the title.
/// Building it writes the match to the play records and adds the score to "total_point"
/// (so leaving the game on this screen keeps them), exactly once. A modal full-screen
/// panel: it dims what is beneath (black at 178) and takes every touch outside its own
/// buttons, whether it is pushed on the scene's panel stack (with Veil::Clear, as it
/// dims itself) or added.
/// How the standings show: after a match just played, or at the end of a replay.
struct LastResultShowing {
    /// false for a match shown again (a replay): nothing goes to the play records, and
    /// the button (閉じる, named "title" as well) only takes the screen away.
    bool played = true;
    /// The seats' names, by seat, where they are not the table's; an empty name is the
    /// table's.
    std::array<std::string, 4> names{};
};

class LastResultLayer : public engine::ColorLayer {
public:
    /// closeCallback leads back to the title; it runs once, on the first press of the
    /// title button, which then resets the table state for the next match and removes the
    /// screen. logPath is where the match's log was saved ("" for none): the 牌譜 button
    /// then shows where it lies.
    static LastResultLayer* create(std::function<void()> closeCallback, std::filesystem::path logPath = {},
                                   LastResultShowing showing = {});
    LastResultLayer() = default;

    /// Builds the plate with the human's rank and points, and records the match (the
    /// first time only).
    engine::Sprite* getResultSprite();

    engine::Sprite* getPlate() const { return plate_; }
    /// The table of the four seats, best first, a row named "seat-<0..3>" per seat; seats
    /// on equal points share their place, as the match ranks them, in seat order.
    engine::Node* getStandings() const { return standings_; }
    /// Named "title".
    engine::Node* getTitleButton() const { return titleButton_; }
    /// The 牌譜 button, named "log"; null when there is no log.
    ScreenParts::TextButton* getLogButton() const { return logButton_; }
    /// The box saying where the log lies (and, with openReplay, offering its replay);
    /// null until the 牌譜 button is pressed.
    engine::Node* getLogNote() const { return logNote_; }

    std::function<void()> closeCallback;
    /// Opens the replay of the saved log: where it is set, the note the 牌譜 button shows
    /// has a 再生 button (named "replay") while the log is there.
    std::function<void(const std::filesystem::path&)> openReplay;

private:
    void build();
    void record(int rank, int score);
    engine::Node* makeStandings();
    void leave();
    void showLogNote();

    std::filesystem::path logPath_;
    LastResultShowing showing_;
    engine::Sprite* plate_ = nullptr;
    engine::Node* standings_ = nullptr;
    engine::Node* titleButton_ = nullptr;
    ScreenParts::TextButton* logButton_ = nullptr;
    engine::Node* logNote_ = nullptr;
    bool recorded_ = false;
    bool left_ = false;
};
