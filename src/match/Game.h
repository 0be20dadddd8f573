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
#include "match/MatchScreens.h"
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
    /// The computer seats call: another seat's discard one time in ten, their own kans
    /// always. Scripted scenes that test something else turn it off (their random source
    /// opens the one-in-ten gate every time, and an unshuffled wall deals quads).
    bool computerCalls = true;
    /// The level the computer seats play; the shell passes the one the settings store.
    SeatLevel::Level cpuLevel = SeatLevel::Level::Easy;
    GameEvents events;
};

/// The match scene: the table with its four seats and the centre panel, and the match
/// that runs on it, from the choice of the first dealer to the final standings. It holds
/// one integer `state` (the values of MatchRules::MatchState) that the per-frame update
/// reads; every other step runs from a timed action on this node or from a touch, so
/// leaving the match (replacing its scene) cancels whatever is pending.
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
    Game() = default;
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

    // --- The table and the turn ------------------------------------------------------
    void setBackground();
    /// New seats for a hand, dealt Front, Right, Left, Self (13 tiles each from the live
    /// wall), with their rivers; the dealer becomes active.
    void setPlayerLayer();
    /// Removes the four seats and their rivers.
    void removeAllPlayerLayer();
    /// The wall count and the dora indicators on the centre panel.
    void updateStackLabel();
    /// The per-frame driver: the draw in Draw (the exhaustive draw on an empty wall),
    /// the exhaustive-draw sequence in RyuKyoku.
    void update(float dt) override;
    /// The next seat in turn order becomes active.
    void switchActivePlayer();
    /// The seat discards by itself 0.5 s from now: a computer seat, or the human in riichi.
    void autoThrowPi(PiLayer& seat);
    /// The human's drawn tile discarded after the computer seats' pause (ツモ切り), unless
    /// the human has discarded meanwhile.
    void throwDrawnTile();
    /// After a kan: the seat takes its replacement tile, which may win (RinshanKaihou);
    /// otherwise it goes on to its discard.
    void drawReplacementPi(PiLayer& seat);
    /// Every call, and every kan of any kind by any seat, ends the first turn of all four
    /// seats (no tenho, chiho or double riichi after it) and every ippatsu, and forgets the
    /// tile the human tapped once.
    void callMade();

    // --- Wins ------------------------------------------------------------------------
    /// After a computer seat's discard: the human may ron first, then the other computer
    /// seats in the order right, opposite, left; one seat at most takes the tile.
    bool checkRon(const Structs::PiData& tile);
    /// After the human's discard: the computer seats right, opposite, left.
    bool checkSelfThrowRon(const Structs::PiData& tile);
    /// The seat may not ron: it passed a win and has not discarded since (in riichi, for
    /// the rest of the hand), or a tile that would complete its hand lies in its river.
    bool checkFuriten(PiLayer& seat, const Structs::PiData& tile);
    /// The human's tsumo and pass buttons; `player` holds the drawn tile and its analysis.
    void showTsumo(Structs::PlayerData player);
    /// The human's ron and pass buttons; `player` holds the discard and its analysis.
    void showRon(Structs::PlayerData player);
    /// The glow of a pressed button, 1.5 s; then the button goes.
    void playBtnEffect(engine::Button* button, const std::string& image);
    /// Hands the win on: the result screen, then the score change, then the next hand.
    void showResult(Structs::PlayerData winner, Structs::ScoreFluctuation change);

    // --- Calls and riichi ---------------------------------------------------------------
    /// Offers the tile for calls: after a draw (self) the kans of the seat that drew, after
    /// a discard the calls of the other seats. The human's options come first: the call
    /// panel opens (Select), unless the human is in riichi or has calls switched off, and
    /// then nobody calls the tile. Without a human option a computer seat may call: on its
    /// own turn always, on a discard one time in ten, asking right, opposite, left. True
    /// when a call was made or the panel opened; the caller of checkSqueal then stops.
    bool checkSqueal(const Structs::PiData& tile, bool self);
    /// A computer seat's call: chi, else a kan, else pon, whenever it has one; never in
    /// riichi. The seat becomes active and its discard follows. True when it called.
    bool checkCpuSqueal(const Structs::PiData& tile, PiLayer* seat, bool self);
    /// The human's call panel for these options (Select until answered).
    void showSqueal(Structs::SquealState can, std::vector<Structs::SquealData> options, bool self);
    /// The riichi button, and the hidden cancel button in its place.
    void showReach();
    /// Both riichi buttons go.
    void removeReach();
    /// MatchRules::mayDeclareReach for the seat.
    bool mayDeclareReach(const PiLayer& seat) const;
    /// The call panel while it is up; null otherwise.
    engine::Node* squealPanel() const { return squealLayer_; }

    // --- The end of a hand -------------------------------------------------------------
    /// Starts the exhaustive-draw sequence, once per hand (called every frame in RyuKyoku).
    void ryuKyoku();
    /// The tenpai display seat by seat, then the tenpai payments.
    void showState();
    /// The tenpai payments of the four hands as they stand.
    Structs::ScoreFluctuation getRykyokuFluctuation();
    /// The next hand, or the end of the match. keepDeal: the dealer won or was tenpai.
    void nextStage(bool keepDeal);
    /// The final standings.
    void showLastResult();

    // --- For the shell, the simulation and tests ----------------------------------------
    /// The seat's view (0..3); null between hands.
    PiLayer* seat(Enums::PlayerPosition position) const;
    /// Every tile the seats hold, have melded and have discarded in this hand.
    std::array<MatchInvariants::SeatTiles, 4> seatTiles() const;
    /// Every tile in exactly one place (MatchInvariants::checkTiles), counted where the
    /// tiles are, with no copy: "" when all is well.
    std::string checkTiles() const;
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
    Structs::SeatView seatView(Enums::PlayerPosition position) const;
    /// What the seat may do with its discard now: riichi with which tiles, or only the drawn one.
    Structs::TurnOptions discardOptions(const PiLayer& seat) const;
    bool isMatchOver() const { return matchOver_; }
    /// Where the finished match's log was saved; empty before that, or when none was.
    const std::filesystem::path& savedLogPath() const { return savedLogPath_; }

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

    void startMatch();
    void seatDrawn(PiLayer& seat, bool replacement);
    void throwAuto(PiLayer& seat);
    void humanDiscarded(PiLayer& seat, const Structs::PiData& tile);
    void discarded(const Structs::PiData& tile, bool human);
    /// Nobody won on or called the discarder's tile: the seat after it draws, or on an
    /// empty wall the hand ends in an exhaustive draw.
    void nobodyTookTheDiscard(const PiLayer& discarder);
    /// What every discard of the seat's own does to it: furiten of a passed win ends (but
    /// in riichi), its first turn ends, and the log hears it.
    void ownDiscardMade(PiLayer& seat, const Structs::PiData& tile, bool riichi);
    void logDiscard(PiLayer& seat, const Structs::PiData& tile, bool riichi);
    bool tryRon(PiLayer& seat, const Structs::PiData& tile, Structs::PlayerData* winner);
    /// The tile orders that complete the seat's hand as it stands, worked out again only
    /// when its tiles have changed since they were last asked for.
    const std::vector<int>& waitsOf(const PiLayer& seat);
    void cpuRon(PiLayer& winner, Structs::PlayerData record, PiLayer& discarder);
    void declareWin();
    void setTableButtonsEnabled(bool enabled);
    engine::Node* showDeclarationPanel(const std::string& word, std::function<void()> declare,
                                       std::function<void()> pass);
    void closeRoleList();
    void showOverlay(engine::Node* overlay, engine::Vec2 at);
    std::array<bool, 4> tenpaiSeats() const;
    PiLayer* seatAfter(const PiLayer& seat) const;

    // Calls and riichi (GameCalls.cpp).
    /// A call is made: the called discard dims in its river, the log hears it, every first
    /// turn and every ippatsu ends, the caller is active in Wait.
    void callTaken(PiLayer& caller, PiLayer* discarder, const Structs::SquealData& meld);
    /// After a kan's replacement tile: the log's new dora, then the draw's checks.
    void replacementDrawn(PiLayer& seat);
    /// The human's answer on the call panel.
    void humanCalled(const std::optional<Structs::SquealData>& made, PiLayer* discarder, bool kan);
    void passSqueal(PiLayer* discarder);
    void closeSquealPanel();
    /// The seat's discard declares riichi; it stands once no seat has won on it.
    void holdReach(PiLayer& seat);
    /// The declaring discard passed the ron check: flags, the stick, the log's "r" discard.
    void reachStands();
    /// The declaring discard was won on: no stick, no riichi; the log writes the declaring
    /// discard, and takes no stick for it.
    void dropPendingReach();

    struct PendingReach {
        PiLayer* seat = nullptr;
        bool firstTurn = false;
        Structs::PiData tile;
        bool tsumogiri = false;
    };
    std::optional<PendingReach> pendingReach_;
    engine::Node* squealLayer_ = nullptr;

    GameDef def_;
    std::shared_ptr<MatchScreens> screens_;
    /// The play records of the hand under way (its play counter, the human's calls and
    /// yaku) go to the store in one transaction, committed as the next hand starts, at the
    /// final standings, or when the match scene goes.
    std::optional<services::SettingsStore::Batch> handRecords_;
    std::unique_ptr<MatchLog> log_;
    std::filesystem::path savedLogPath_;  ///< where the finished match's log went; empty for none
    std::array<std::vector<MatchInvariants::RiverTile>, 4> rivers_;
    std::array<int, 4> reachRiverIndex_{-1, -1, -1, -1};  ///< by seat: the river index of its riichi tile
    /// By seat: the strong level's policy of a computer seat; null where the seat plays
    /// the easy level's choices (AIManager's discards) or is the human's.
    std::array<std::unique_ptr<SeatPolicy>, 4> policies_;
    struct KnownWaits {
        std::vector<Structs::PiData> hand;  ///< the concealed tiles they were worked out for
        std::size_t melds = 0;
        std::vector<int> waits;
        bool known = false;
    };
    std::array<KnownWaits, 4> waits_;
    std::array<std::optional<Structs::PiData>, 4> lastDrawn_{};  ///< since the seat's last discard
    std::array<bool, 4> tenpaiAtDraw_{};
    int hand_ = 0;
    int drawSequenceHand_ = 0;
    bool resultPending_ = false;
    bool matchOver_ = false;
    engine::Node* declarationPanel_ = nullptr;
    engine::Node* roleList_ = nullptr;
    /// The win being handed on: who paid it.
    Enums::PlayerPosition winFrom_ = Enums::Self;
    bool winTsumo_ = false;
};
