#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "model/MatchInvariants.h"
#include "match/MatchLog.h"
#include "model/MatchRules.h"
#include "match/MatchRecorder.h"
#include "match/MatchScreens.h"
#include "model/MatchModel.h"
#include "model/MatchSave.h"
#include "records/Enums.h"
#include "records/Structs.h"
#include "seat/SeatLevel.h"
#include "seat/SeatPolicy.h"
#include "services/SettingsStore.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine
class GameInfoLayer;
class PiLayer;

/// What a match tells whoever watches it (the simulation, tests). Any member may be empty.
struct GameEvents {
    /// Every change of Game::state, as it happens (several may happen in one frame).
    std::function<void(int from, int to)> stateChanged;
    /// A win is handed on to the result screen, with what it pays.
    std::function<void(const LogWin& win)> won;
    /// An exhaustive draw pays its tenpai payments.
    std::function<void(const Structs::ScoreFluctuation& payments)> drawnOut;
    /// The match is over; its log is complete.
    std::function<void(const MatchLog& log)> matchEnded;
    /// The finished match's log was saved, or could not be (saved.error). When set, the
    /// match leaves saying a failure to it; when empty, the match says it on standard error.
    std::function<void(const SavedLog& saved)> logSaved;
    /// A seat has called a discard or declared a kan: the meld as it now stands.
    std::function<void(Enums::PlayerPosition seat, const Structs::SquealData& meld)> called;
    /// A seat's declaring discard is written to the log: its riichi stands, or that very
    /// tile was won on (then no stick is paid).
    std::function<void(Enums::PlayerPosition seat)> reachDeclared;
    /// The match's first hand is dealt (before its first action), or a saved match taken up.
    std::function<void(const model::MatchModel& match)> matchStarted;
    /// After every action the match model accepted, the model as it now stands.
    std::function<void(const model::MatchModel& match, const model::Action& action)> actionApplied;
    /// An action the model refused, with its reason: a fault of the scene (it is also said
    /// on standard error).
    std::function<void(const model::Action& action, const std::string& reason)> actionRefused;
    /// The save could not be written (GameDef::save): why. Said once on standard error
    /// when empty.
    std::function<void(const std::string& error)> saveFailed;
};

/// How a match is set up. The defaults are the played game's.
struct GameDef {
    /// The screens around the table; null: the game's own (makeGameScreens).
    std::shared_ptr<MatchScreens> screens;
    /// Where the log of a finished match is saved; nullopt: not saved.
    std::optional<std::filesystem::path> logFolder = defaultLogFolder();
    /// How many logs the folder keeps (the newest).
    int keepLogs = kKeptMatchLogs;
    /// The second line of the log's title after the date ("seed 7, match 3").
    std::string logNote;
    /// The time the log is stamped with; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
    /// Runs when the player leaves the final standings: the shell moves on (a new match,
    /// the title). Runs from a touch; replacing the scene from it is safe.
    std::function<void()> leave;
    /// The computer seats call and declare kans as their level chooses. Scripted scenes
    /// that test something else turn it off (their random source opens the easy level's
    /// one-in-ten gate every time, and an unshuffled wall deals quads): the seats then
    /// pass every call and declare no kan.
    bool computerCalls = true;
    /// The level the computer seats play; the shell passes the one the settings store.
    SeatLevel::Level cpuLevel = SeatLevel::Level::Easy;
    /// The computer seats' policies, by seat; empty: the policies of cpuLevel.
    std::function<std::unique_ptr<SeatPolicy>(Enums::PlayerPosition seat)> makePolicy;
    /// The first dealer, drawn by nobody: the centre panel's selection is skipped (its
    /// second passes all the same). nullopt: the panel draws it.
    std::optional<Enums::PlayerPosition> firstLead;
    /// The wall of hand k (1-based) of the match; empty: the wall the table holds for the
    /// first hand and a new shuffle for each hand after it.
    std::function<Structs::Deal(int hand)> deals;
    /// Where the unfinished match is kept: begun as the match starts, every action the
    /// model accepts added with the random source's state after it, removed once the match
    /// is over and its log saved. Null: not kept.
    std::shared_ptr<model::MatchSaveFile> save;
    /// The note the save carries (its owner's, "simulation seed 7 match 3"); may be empty.
    std::string saveNote;
    /// A saved match to take up instead of a new one: its actions replayed into the model,
    /// the table built from the model, the random source set to the saved state, and on
    /// from what the match waits for (a panel that was up comes up again). One that does
    /// not replay is set aside (through save, when given) and a new match starts.
    std::optional<model::SavedMatch> resume;
    GameEvents events;
};

/// The match scene: the table with its four seats and the centre panel, driving the
/// match model from the choice of the first dealer to the final standings. Every step of
/// the match is an action applied to the model (a draw, a discard, a call, a win, a pass,
/// the next hand); the seats' views, the rivers and the centre panel present what the
/// model holds and animate what changed, and never change the rules state. The computer
/// seats decide through their policies, the human through touches and buttons. It holds
/// one integer `state` (the values of MatchRules::MatchState) that the per-frame update
/// and the views read; every other step runs from a timed action on this node or from a
/// touch, so leaving the match (replacing its scene) cancels whatever is pending.
///
/// Drawing levels: the table (panel, seats, rivers) at kTableLevel, the header above it,
/// every overlay (results, banner, panels) above the header.
class Game : public engine::Layer {
public:
    /// The table state a new match starts from: a new wall, no sticks, East 1 with
    /// 25000 points each, calls offered. Leaving a match (the final standings, retry)
    /// puts it back.
    static void resetTable();
    /// A scene holding one new match.
    static engine::Scene* createScene(GameDef def = {});
    /// The match layer alone; add it to a scene, where it starts.
    static Game* create(GameDef def = {});
    Game();
    bool init(GameDef def);

    static constexpr int kTableLevel = 0;
    static constexpr int kHeaderLevel = 1;
    static constexpr int kOverlayLevel = 2;

    // --- The state of the match (fields in the game's order) -----------------------
    int state = MatchRules::LeadSelect;
    PiLayer* activePiLayer = nullptr;
    GameInfoLayer* gameInfoLayer = nullptr;
    engine::Node* headerLayer = nullptr;
    PiLayer* selfPiLayer = nullptr;
    PiLayer* frontPiLayer = nullptr;
    PiLayer* rightPiLayer = nullptr;
    PiLayer* leftPiLayer = nullptr;
    engine::Button* reachButton = nullptr;
    engine::Button* reachCancelButton = nullptr;
    /// The hand result while it is shown; the win and pass buttons ignore presses then.
    engine::Node* resultLayer = nullptr;

    /// The match as the rules hold it.
    const model::MatchModel& model() const { return model_; }

    // --- The table and the turn ------------------------------------------------------
    void setBackground();
    /// New seat views for the hand the model has dealt, with their rivers; the dealer
    /// becomes active.
    void setPlayerLayer();
    /// Removes the four seats and their rivers.
    void removeAllPlayerLayer();
    /// The wall count and the dora indicators on the centre panel.
    void updateStackLabel();
    /// The per-frame driver: the draw in Draw (the exhaustive draw on an empty wall),
    /// the exhaustive-draw sequence in RyuKyoku.
    void update(float dt) override;
    /// The turn of the seat the model waits on: a win, a kan or riichi offered to the
    /// human, a computer seat's decision, the discard that follows.
    void beginTurn();

    // --- Wins ------------------------------------------------------------------------
    /// The glow of a pressed button, 1.5 s; then the button goes.
    void playBtnEffect(engine::Button* button, const std::string& image);

    // --- Calls and riichi ---------------------------------------------------------------
    /// The riichi button, and the hidden cancel button in its place.
    void showReach();
    /// Both riichi buttons go.
    void removeReach();
    /// The call panel while it is up; null otherwise.
    engine::Node* squealPanel() const { return squealLayer_; }

    // --- The end of a hand -------------------------------------------------------------
    /// Starts the exhaustive-draw sequence, once per hand (called every frame in RyuKyoku).
    void ryuKyoku();
    /// The next hand, or the end of the match, once the hand's screens are closed.
    void nextStage();
    /// The final standings.
    void showLastResult();

    // --- For the shell, the simulation and tests ----------------------------------------
    /// The seat's view (0..3); null between hands.
    PiLayer* seat(Enums::PlayerPosition position) const;
    /// Tiles in the seats' hands and rivers, a progress count.
    std::size_t tilesHeldAndDiscarded() const;
    /// The current hand, 1 for the first (counting dealer repeats).
    int handNumber() const { return hand_; }
    /// From a win's declaration until the next hand: no touch, table button or timed
    /// step of the finished turn does anything.
    bool isResultPending() const { return resultPending_; }
    /// The panel of the human's win or pass buttons while it is up; null otherwise.
    engine::Node* declarationPanel() const { return declarationPanel_; }
    const MatchLog* log() const { return log_.get(); }
    /// The table as the seat sees it now (its policy's view).
    Structs::SeatView seatView(Enums::PlayerPosition position) const { return model_.view(position); }
    bool isMatchOver() const { return matchOver_; }
    /// Where the finished match's log was saved; empty before that, or when none was.
    const std::filesystem::path& savedLogPath() const { return savedLogPath_; }

    /// A table set up by hand (scripted scenes in tests): the seat changes in the model as
    /// `edit` says, and its view shows it.
    void arrangeSeat(Enums::PlayerPosition position, const std::function<void(model::Seat&)>& edit);
    /// The same, the hand ending here as if the dealer kept the deal or not, paying nothing.
    void arrangeHandEnd(bool keepDeal);

private:
    static engine::Size visible();
    void setState(int next);
    /// What the table shows of the match beyond the seats' own views (the seat plates,
    /// the aids by the human's hand) follows the table: after every change of state.
    void showTable();
    /// A step of the current turn, `seconds` from now: dropped when the hand has ended or
    /// a win is pending by then.
    void afterTurn(float seconds, std::function<void()> step);
    /// A step of the hand's ending (a win's or the draw's sequence): dropped only when the
    /// hand has been replaced by then.
    void afterHand(float seconds, std::function<void()> step);

    /// Applies the action to the model: written to the log, told to the watchers. A
    /// refused action is a fault: said on standard error and to actionRefused; false.
    bool act(const model::Action& action);
    /// The seat's view takes the model's record of the seat (laid out again when `layout`).
    void present(Enums::PlayerPosition position, bool layout = true);
    /// The save could not be written: said to saveFailed, or once on standard error.
    void saveFailed(const std::string& error);
    /// The riichi sticks on the centre panel, as the table holds them.
    void presentSticks();
    /// A riichi that has stood shows: the stick on the centre panel, the seat's flags.
    void presentRiichi();

    void startMatch(Enums::PlayerPosition lead);
    /// Takes up GameDef::resume (see there).
    void resumeMatch();
    /// After the model's draw or replacement draw: the view lays out the new tile.
    void drawn(Enums::PlayerPosition position);
    /// The computer seat's turn, as its policy chooses (options as the seat may use them).
    void computerTurn(Enums::PlayerPosition position);
    /// The discard `decision` 0.5 s from now (a computer seat, or the human in riichi).
    void discardLater(Enums::PlayerPosition position, std::optional<Structs::TurnDecision> decision);
    void throwAuto(Enums::PlayerPosition position, std::optional<Structs::TurnDecision> decision);
    /// The human's drawn tile discarded after the computer seats' pause (ツモ切り), unless
    /// the human has discarded meanwhile.
    void throwDrawnTile();
    /// The human chose a discard by touch: the model makes it, then the views show it.
    void humanDiscarded(PiLayer& seat, const Structs::PiData& tile);
    /// The river of the seat lays the model's newest discard of the seat.
    void layDiscard(Enums::PlayerPosition position);
    /// The model took the seat's discard: the river lays it, the hand shows the rest;
    /// then the answers to it.
    void discardShown(Enums::PlayerPosition position, bool riichi);
    /// What the model waits for after a discard or a pass: a win answer, a call answer,
    /// the next draw.
    void askAnswers();
    /// The seat after the discarder draws, or on an empty wall the hand ends in an
    /// exhaustive draw.
    void nextDraw();
    /// The computer seat's answer to the discard, as its policy chooses.
    void computerAnswer(Enums::PlayerPosition position);
    SeatPolicy* policyOf(Enums::PlayerPosition position) const;
    /// The seat's view of the match for its policy, refilled in place (its lists keep
    /// their storage from one decision to the next).
    const Structs::SeatView& viewOf(Enums::PlayerPosition position);
    /// The computer seat's declared kan or call: its balloon, the meld, the turn after.
    void computerCalled(Enums::PlayerPosition position, const model::Action& action,
                        std::optional<Enums::PlayerPosition> discarder);

    // Wins (GameWins.cpp).
    /// The human's tsumo and pass buttons.
    void showTsumo();
    /// The human's ron and pass buttons.
    void showRon();
    /// A computer seat's win, accepted by the model: its balloon, its hand shown, the result.
    void computerWon(Enums::PlayerPosition winner, bool tsumo);
    /// Hands the win on: the result screen, then the score change, then the next hand.
    void showResult();
    void declareWin();
    void setTableButtonsEnabled(bool enabled);
    /// The human's win offer (Select): declared at once with 自動和了, else the panel of
    /// `word` with the pass given.
    void offerWin(const char* word, const model::Action& win, std::function<void()> pass);
    engine::Node* showDeclarationPanel(const std::string& word, std::function<void()> declare,
                                       std::function<void()> pass);
    void closeRoleList();
    void showOverlay(engine::Node* overlay, engine::Vec2 at);

    // Calls and riichi (GameCalls.cpp).
    /// A call or kan the model accepted: the called discard dims in its river, every
    /// seat's flags show the call's end of ippatsu, the caller is active in Wait.
    void callShown(Enums::PlayerPosition caller, const model::Action& action,
                   std::optional<Enums::PlayerPosition> discarder);
    /// After a kan: the replacement tile, then the caller's turn.
    void replacementDraw(Enums::PlayerPosition position);
    /// The human's call panel for these options (Select until answered): a discard's
    /// calls, or the own kans of the human's turn (onTurn).
    void showSqueal(std::vector<Structs::SquealData> options, bool onTurn);
    /// The human's answer on the call panel.
    void humanCalled(const Structs::SquealData& candidate);
    void passSqueal(bool onTurn);
    void closeSquealPanel();

    // The end of a hand (GameEnd.cpp).
    /// The exhaustive draw: the model ends the hand, the sequence shows it.
    void exhaustiveDraw();
    /// The tenpai display seat by seat, then the tenpai payments.
    void showState();

    model::MatchModel model_;
    std::array<std::unique_ptr<SeatPolicy>, 4> policies_;  ///< by seat; the human's is null
    std::array<Structs::SeatView, 4> views_;  ///< what each seat's policy was last shown
    engine::Node* squealLayer_ = nullptr;

    GameDef def_;
    std::shared_ptr<MatchScreens> screens_;
    /// The play records of the hand under way (its play counter, the human's calls and
    /// yaku) go to the store in one transaction, committed as the next hand starts, at the
    /// final standings, or when the match scene goes.
    std::optional<services::SettingsStore::Batch> handRecords_;
    std::unique_ptr<MatchLog> log_;
    std::optional<MatchRecorder> recorder_;
    std::filesystem::path savedLogPath_;  ///< where the finished match's log went; empty for none
    int shownSticks_ = 0;  ///< the riichi sticks the centre panel shows
    bool saveFailed_ = false;  ///< the save's failure has been said
    int hand_ = 0;
    int drawSequenceHand_ = 0;
    bool resultPending_ = false;
    bool matchOver_ = false;
    engine::Node* declarationPanel_ = nullptr;
    engine::Node* roleList_ = nullptr;
};
