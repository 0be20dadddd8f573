#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "records/Enums.h"
#include "records/Structs.h"
#include "seat/SeatPolicy.h"

namespace engine {
struct SpriteFrame;
}

class PiLayer;
class PiSprite;
class ThrowPiLayer;

/// The match state the views read (the flow keeps it).
namespace MatchState = Enums::MatchState;

/// What a seat view asks of the match flow and tells it. The flow fills it in when it
/// makes the views; any member may stay empty. Every call runs on the main thread,
/// from a frame, an action or a touch.
struct PiLayerFlow {
    /// The match state; empty reads as Wait.
    std::function<int()> matchState;
    /// Whether the seat is the active one (the match's activePiLayer); empty reads as no.
    std::function<bool(const PiLayer&)> isActive;
    /// The human has chosen a discard by touch (`isReachSelect` tells whether it declares
    /// riichi). The view changes nothing itself: the flow makes the discard, then lays the
    /// tile in the river and the hand out as the match then holds them.
    std::function<void(PiLayer&, const Structs::PiData&)> discarded;
    /// The table as the seat sees it now (its policy's view): the aids by the human's hand
    /// read it. Empty: they show nothing.
    std::function<Structs::SeatView(const PiLayer&)> view;
};

/// One seat's view: the match's record of the seat as it shows it (the scene keeps it
/// as the model holds it), its concealed tiles and melds, and its river (set by the match
/// scene). The view changes no rules state: the match model does. An invisible colour layer positioned by its centre. The four
/// seats are SelfPiLayer, RightPiLayer, FrontPiLayer and LeftPiLayer.
class PiLayer : public engine::ColorLayer {
public:
    PiLayer() = default;

    /// An invisible layer positioned by its centre, showing `record` (the match's record of
    /// the seat); without one, an empty hand for `position`. It takes no tile from the wall.
    virtual bool init(Enums::PlayerPosition position, const Structs::PlayerData* record = nullptr);
    /// Pops up the seat's call, riichi or win balloon; the human's seat shows none.
    virtual void showBalloon(Enums::BalloonType type);

    /// Rebuilds the tile sprites of the hand, then the melds, from `data`. While the human
    /// chooses a riichi discard, tiles whose discard would break tenpai are greyed and
    /// cannot be lifted. Call after every change of the hand.
    void updatePiImages();
    /// Lays out one meld group per meld, from the seat's outer end inwards.
    void setSquealImages();
    /// Shows the hand face up as small tiles (a tenpai seat at the exhaustive draw, a
    /// computer seat's win), then the melds.
    void openPi();
    /// The tenpai or noten mark beside the hand at the exhaustive draw; a tenpai hand is
    /// also revealed. The mark grows in over 1 s, stays 1 s and goes.
    void showState() { showState(data.piState.handState == 1); }
    /// The same, with tenpai decided by the flow (from the hand as it stands).
    void showState(bool tenpai);
    /// The box (in the parent's space) around the hand as drawn: its own box and every
    /// tile and meld drawn inside it.
    engine::Rect shownBox() const;

    /// The tile the seat drew this turn, as the match holds it (the scene sets it with
    /// `data`); empty once it has discarded or called.
    std::optional<Structs::PiData> drawn;

    /// The table has changed (the flow tells it after every step of the match): the
    /// human's seat shows its aids anew, from the flow's view.
    virtual void tableChanged() {}

    /// "balloon_back_ron.png": the seat part ("", "right_", "back_", "left_") and the word.
    static std::string getBalloonImageName(Enums::PlayerPosition position, Enums::BalloonType type);

    void setFlow(PiLayerFlow flow) { flow_ = std::move(flow); }
    const PiLayerFlow& flow() const { return flow_; }
    /// The match state, through the flow (Wait when none is set).
    int matchState() const { return flow_.matchState ? flow_.matchState() : MatchState::Wait; }
    bool isActive() const { return flow_.isActive && flow_.isActive(*this); }

    Structs::PlayerData data;               ///< the seat's hand and flags
    ThrowPiLayer* throwPiLayer = nullptr;   ///< the seat's river, set by the match scene
    bool isReachSelect = false;             ///< the human is choosing the riichi discard
    std::vector<PiSprite*> piSpriteList;    ///< the concealed tiles' sprites, in hand order

    /// Drawing level of meld groups above every concealed tile (see setSquealImages).
    static constexpr int kMeldAboveHand = 100;

protected:
    /// Called at the end of every layout; `handChanged` when the tiles differ from the
    /// previous layout's.
    virtual void handLaidOut(bool /*handChanged*/) {}
    /// Adds a picture to the match scene (this view's parent) at `at`, scale 0.
    engine::Node* addToScene(const std::string& file, engine::Vec2 at, engine::Vec2 anchor);

    PiLayerFlow flow_;
    /// A child of the view's own that its layouts keep (every other child is rebuilt);
    /// hidden once the hand is revealed.
    engine::Node* overlay_ = nullptr;

private:
    void layOutMelds(bool revealed);
    /// A hand sprite of the last layout that the next may take over (once its actions
    /// are stopped and it has no other work).
    static bool isReusable(const PiSprite& sprite);
    /// Takes a kept hand sprite back to the state of a fresh one showing `frame`.
    static void freshen(PiSprite& sprite, const engine::SpriteFrame& frame);
    std::vector<Structs::PiData> laidOut_;
};
