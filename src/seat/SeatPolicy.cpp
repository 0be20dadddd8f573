#include "seat/SeatPolicy.h"

namespace Structs {

PiCounts SeatView::unseen() const {
    PiCounts left;
    left.fill(4);
    auto see = [&left](const PiData& pi) { --left[pi.order]; };
    for (const PiData& pi : hand) see(pi);
    for (const PiData& pi : doraIndicators) see(pi);
    for (const OpenSeat& open : seats) {
        // A called discard stands in the caller's meld; count it there, not twice.
        for (const RiverTile& tile : open.river)
            if (!tile.isCalled) see(tile.pi);
        for (const SquealData& meld : open.squealList)
            for (const PiData& pi : meld.piList) see(pi);
    }
    for (int& n : left)
        if (n < 0) n = 0;
    return left;
}

}  // namespace Structs
