#pragma once

#include <array>
#include <optional>
#include <memory>
#include <vector>

#include "model/MatchModel.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class ThrowPiLayer;

/// The table's views, as the match scene lays them out, showing a match model's state:
/// what a replay steps through and what a match taken up again starts from. The views
/// are made once; showModel redraws them from the model as often as it changes.
namespace ModelTable {

/// The views of one table, owned by their parent.
struct Views {
    engine::Node* parent = nullptr;
    GameInfoLayer* info = nullptr;
    std::array<PiLayer*, 4> seats{};  ///< by seat
    std::array<ThrowPiLayer*, 4> rivers{};
    /// What the rivers show now, so that a discard more is laid as one (with its sound).
    std::array<std::vector<Structs::RiverTile>, 4> shown;
    /// While showModel lays a hand out, the match state the seat views read (Draw: the
    /// drawn tile stands apart); -1 the rest of the time, when they read the flow's.
    std::shared_ptr<int> layingOut = std::make_shared<int>(-1);
};

struct Look {
    /// Seats whose concealed tiles are shown face up (the human's always are); the winner
    /// of a hand that is over shows its hand too.
    std::array<bool, 4> open{};
    /// The seat plates on the centre panel (wind, dealer, points, riichi, whose turn) from
    /// the model; the match presents its own from its flow.
    bool plates = true;
    /// The table is laid out anew (a match taken up): every river is laid at once, without
    /// a sound, as a river that changed otherwise than by one discard.
    bool afresh = false;
};

/// Makes the background, the centre panel, the four seats and their rivers in parent at
/// z-order `level`, placed as the match scene places them (TableLayout). Taking no tile
/// from the wall: the seats are empty until showModel. flow: what the seats ask of the
/// match; without a matchState they read Result, so the human's hand takes no touch.
Views makeViews(engine::Node& parent, int level, PiLayerFlow flow = {});

/// The views of the match scene's own table, for showModel: its seats (with the rivers
/// they lay their discards in) and centre panel, in parent. The seats' flow is made to
/// read the match state showModel lays a hand out in.
Views viewsOf(engine::Node& parent, GameInfoLayer* info, const std::array<PiLayer*, 4>& seats);

/// Shows the match as the model holds it: every seat's concealed tiles (the drawn one
/// apart) and melds; its river with the riichi tile turned and called tiles dimmed; the
/// centre panel's stage, seat wind, riichi sticks, honba, the dora indicators turned, the
/// tiles left in the wall, and the points. After a win the winner's hand is shown with
/// its winning tile.
void showModel(Views& views, const model::MatchModel& model, const Look& look);

/// Lays the river's tiles from `from` on in the river view, the called ones dimmed; with
/// `sound`, as discards are laid in play (the last one marked newest).
void layRiver(ThrowPiLayer& layer, const std::vector<Structs::RiverTile>& river, std::size_t from, bool sound);

/// The seat whose last discard is the table's newest, for a table laid out afresh: from the
/// discard until the next one, through the next seat's turn and kans; nullopt before the
/// hand's first discard, once that discard was called, or when the hand is over.
std::optional<Enums::PlayerPosition> newestDiscarder(const model::MatchModel& model);

/// What each seat's plate tells besides its wind, as the model holds it: its points and
/// whether it has declared riichi.
std::array<GameInfoLayer::SeatFacts, 4> seatFacts(const model::MatchModel& model);

}  // namespace ModelTable
