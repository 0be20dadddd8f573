#pragma once

#include <functional>
#include <memory>

#include "records/Structs.h"

namespace engine {
class Node;
}

/// What the match scene needs from the screens around it, which live on the floor above
/// (the hand result, the score change, the draw banner, the final standings, the header
/// and the yaku list) and from the play records. The match scene places and shows what
/// these make; each screen runs its callback once, from a touch or an action, on the main
/// thread. makeGameScreens() (match/GameScreens.h) gives the game's own.
class MatchScreens {
public:
    virtual ~MatchScreens() = default;

    /// The hand result of a win: `winner` holds the winning tile last in piList and its
    /// analysis in piState. A full-screen node positioned by its centre, not yet added; it
    /// runs `closed` and removes itself when the player leaves it.
    virtual engine::Node* createResult(const Structs::PlayerData& winner, std::function<void()> closed) = 0;
    /// The same, told how the win was made: self-drawn, or on the discard of `from`, and
    /// the riichi sticks it took from the table. The match calls this one; by default it
    /// is createResult.
    virtual engine::Node* createWinResult(const Structs::PlayerData& winner, bool tsumo, Enums::PlayerPosition from,
                                          int reachSticks, std::function<void()> closed);
    /// The score change: creating it adds `change` to the standings (GameManager's
    /// allScore) and re-ranks them. Positioned by its centre, not yet added; runs `closed`
    /// when the player closes it, and stays until the caller removes it.
    virtual engine::Node* createScoreChange(const Structs::ScoreFluctuation& change, std::function<void()> closed) = 0;
    /// The exhaustive-draw banner, positioned by its centre, not yet added. Once it is in
    /// the scene it fades in, holds and fades out (2 s), then runs `faded`; the caller
    /// removes it.
    virtual engine::Node* createDrawBanner(std::function<void()> faded) = 0;
    /// The final standings, full screen, positioned by its centre, not yet added. Its
    /// button runs `closed`, resets the table state for the next match and removes it.
    virtual engine::Node* createFinalStandings(std::function<void()> closed) = 0;
    /// The header bar (standings and settings buttons), positioned by its centre; null
    /// for none.
    virtual engine::Node* createHeader() = 0;
    /// The yaku list, opened from the centre panel; named "role_list_layer" so that the
    /// flow can close it. Null for none.
    virtual engine::Node* createRoleList(std::function<void()> closed) = 0;

    /// The analytics play counter ("play_count_for_analytics" in the settings store): one
    /// more at the start of a match and at every move to the next hand.
    virtual void savePlayCountForAnalytics();
    virtual int loadPlayCountForAnalytics();
};
