#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "match/LogReplay.h"
#include "model/MatchModel.h"
#include "table/ModelTable.h"
#include "table_state/GameManager.h"

namespace ScreenParts {
class TextButton;
}

/// A saved match replayed hand by hand on the table's own views, every hand face up:
/// buttons for the previous and next action, the previous and next hand, and play or
/// pause at the match's pace. At the end of a hand its result shows as in the match (the
/// win's yaku, fu and points, each winner's in turn, or the draw's payments); its next
/// button goes on to the next hand, and after the last hand to the final standings. Where
/// a log's points differ from what this table pays, the result says so with the log's
/// figures, and the table's points follow the log. A full-screen panel; the table state
/// is put back as it was when it closes. A log that does not replay shows what is wrong
/// with it.
class ReplayLayer : public engine::ColorLayer {
public:
    /// The replay of a log's text. closeCallback runs once, when the screen closes.
    static ReplayLayer* create(const std::string& json, std::function<void()> closeCallback = {});
    /// The replay of a saved log file; one that cannot be read shows why.
    static ReplayLayer* open(const std::filesystem::path& log, std::function<void()> closeCallback = {});
    ReplayLayer() = default;
    ~ReplayLayer() override;

    /// Shows hand `hand` (0-based) after `step` of its actions; false (nothing changes)
    /// for a point the log does not have. A hand's last step shows its result.
    bool goTo(int hand, int step);
    /// The next or previous action that shows on the table (a pass is stepped over); on
    /// from a hand's end to the next hand, back from a hand's start to the one before.
    void nextAction();
    void previousAction();
    void nextHand();
    void previousHand();
    /// Steps on by itself at the match's pace until paused or the log ends.
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    /// Takes the screen away (the table state put back), then runs closeCallback.
    void close();

    int hand() const { return hand_; }
    int step() const { return step_; }
    /// Why the log does not replay; "" when it does.
    const std::string& error() const { return error_; }
    const std::optional<ReplayLog>& log() const { return log_; }
    const model::MatchModel* model() const { return model_ ? &*model_ : nullptr; }
    const ModelTable::Views& views() const { return views_; }
    /// The line above the table: the hand, the step and the last action.
    engine::Label* caption() const { return caption_; }
    /// The result shown at the end of a hand (or the final standings after the last
    /// one's), or null.
    engine::Node* result() const { return result_; }
    /// The line on a result saying the log's points differ from this table's, or null.
    engine::Label* pointsNote() const { return pointsNote_; }
    /// The buttons, named "previous-hand", "previous", "play", "next", "next-hand", "close".
    engine::Node* button(const std::string& name) const;

    std::function<void()> closeCallback;

    /// The pause before an action while playing, in seconds, at the match's pace.
    static float paceBefore(const model::Action& action);

private:
    bool init(const std::string& json, const std::string& unreadable = {});
    void makeButtons();
    void show();
    void showResult();
    void showStandings();
    /// Says over the result screen that the log's points for the win of `seat` are not
    /// this table's, with the log's figures.
    void notePoints(Enums::PlayerPosition seat);
    /// A seat's name as the replay shows it: the table's for this game's logs, else the log's.
    std::string nameOf(Enums::PlayerPosition seat) const;
    /// Takes the result away; goOn: its own button closed it, and the next hand follows.
    void closeResult(bool goOn);
    void scheduleNext();
    std::string describe(const model::Action& action) const;
    const ReplayHand& currentHand() const { return log_->hands[static_cast<std::size_t>(hand_)]; }

    GameManager savedTable_ = *GameManager::getInstance();
    std::optional<ReplayLog> log_;
    std::optional<model::MatchModel> model_;
    ModelTable::Views views_;
    std::string error_;
    int hand_ = 0;
    int step_ = 0;
    int sticksBeforeEnd_ = 0;  ///< riichi sticks on the table before the hand's last action
    int winShown_ = 0;         ///< the win whose result shows: 0 the first, k the k-th after it
    bool playing_ = false;
    bool closed_ = false;
    engine::Label* caption_ = nullptr;
    engine::Node* result_ = nullptr;
    engine::Label* pointsNote_ = nullptr;
    ScreenParts::TextButton* playButton_ = nullptr;
};
