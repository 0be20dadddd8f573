#pragma once

#include <string>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

namespace Structs {

/// The display record of one yaku value: its Japanese name and its han, closed or open.
struct RoleDirection {
    std::string name;  ///< UTF-8 display name; "" outside 0..43
    int point = 0;     ///< han; 0 outside 0..43

    RoleDirection(Enums::Role role, bool isOpen);

    /// The han alone, without building the name (for the hot paths of the analysis).
    static int hanOf(Enums::Role role, bool isOpen);
    /// The value's romanised name, the enumerator's own ("MenzenTsumo"); "" outside 0..43.
    static const char* romanOf(Enums::Role role);
};

}  // namespace Structs

/// Yaku detection. Every check takes a reading and appends what it earns to a role
/// list; the order of the checks is the order of the list.
class RoleManager {
public:
    using RoleList = std::vector<Enums::Role>;

    /// The value occurs at least once in the list.
    static bool findRole(const RoleList& roles, Enums::Role role);

    /// Packs a reading (pair, runs, triplets, three orders per set) with its yaku and han,
    /// the winning tile (the newest of player) standing in it as waitType says: pinfu needs
    /// a two-sided place, and on a ron a pair-to-triplet place makes that triplet open.
    /// With waitType None the triplet is the one getRonTriplet names.
    static Structs::CombinationData getData(const std::vector<int>& head, const std::vector<int>& runs,
                                            const std::vector<int>& triplets, Enums::WaitType waitType,
                                            const std::vector<Structs::SquealData>& melds, bool isTsumo,
                                            const Structs::PlayerData& player);
    /// getData into an existing record, reusing its lists' storage: every field is
    /// overwritten, so the record ends equal to what getData returns.
    static void fillData(Structs::CombinationData& out, const std::vector<int>& head, const std::vector<int>& runs,
                         const std::vector<int>& triplets, Enums::WaitType waitType,
                         const std::vector<Structs::SquealData>& melds, bool isTsumo,
                         const Structs::PlayerData& player);
    /// The dora entries a non-yakuman role list ends with (dora, red fives, and ura dora
    /// after riichi), counted once: they depend on the seat alone, not on the reading.
    struct DoraMemo {
        bool counted = false;
        RoleList roles;
    };
    /// fillData for several readings of one seat, counting its dora once in memo.
    static void fillData(Structs::CombinationData& out, const std::vector<int>& head, const std::vector<int>& runs,
                         const std::vector<int>& triplets, Enums::WaitType waitType,
                         const std::vector<Structs::SquealData>& melds, bool isTsumo,
                         const Structs::PlayerData& player, DoraMemo& memo);
    /// On a win by discard (the newest tile of player), the order of the concealed triplet
    /// that tile completes when it can complete neither the pair nor a concealed run of
    /// the reading; -1 otherwise (and always on a self-draw).
    static int getRonTriplet(const Structs::CombinationData& c, bool isTsumo, const Structs::PlayerData& player);
    /// The yaku of a reading, in check order.
    static RoleList getRole(const Structs::CombinationData& combination, bool isTsumo,
                            const Structs::PlayerData& player);

    // The ordinary checks.
    static void checkJikaze(const Structs::CombinationData& c, RoleList& roles, const Structs::PlayerData& player);
    static void checkBakaze(const Structs::CombinationData& c, RoleList& roles, const Structs::PlayerData& player);
    static void checkPinfu(const Structs::CombinationData& c, RoleList& roles, const Structs::PlayerData& player);
    static void checkIPeikoAndRyanPeko(const Structs::CombinationData& c, RoleList& roles);
    static void checkTanyao(const Structs::CombinationData& c, RoleList& roles);
    static void checkYakuHai(const Structs::CombinationData& c, RoleList& roles);
    static void checkHaiteiAndHoutei(RoleList& roles, bool isTsumo);
    static void checkHonroutou(const Structs::CombinationData& c, RoleList& roles);
    static void checkJunChan(const Structs::CombinationData& c, RoleList& roles);
    static void checkChanta(const Structs::CombinationData& c, RoleList& roles);
    /// isRuns: SanshokuDojun over runs; otherwise SanshokuDoko over triplets.
    static void checkSanshoku(const Structs::CombinationData& c, RoleList& roles, bool isRuns);
    static void checkIkkiThukan(const Structs::CombinationData& c, RoleList& roles);
    static void checkToiToiHo(const Structs::CombinationData& c, RoleList& roles);
    static void checkSanAnko(const Structs::CombinationData& c, RoleList& roles);
    /// Three kans of the seat, open or concealed.
    static void checkSanKantsu(const Structs::CombinationData& c, RoleList& roles);
    static void checkShoSangen(const Structs::CombinationData& c, RoleList& roles);
    static void checkChinItsu(const Structs::CombinationData& c, RoleList& roles);
    static void checkHonItsu(const Structs::CombinationData& c, RoleList& roles);

    // Yakuman.
    /// Appends the yakuman of the reading; true when the list is not empty afterwards.
    static bool checkYakuman(const Structs::CombinationData& c, RoleList& roles, const Structs::PlayerData& player,
                             bool isTsumo);
    static void checkSuAnko(const Structs::CombinationData& c, RoleList& roles);
    static void checkDaiSangen(const Structs::CombinationData& c, RoleList& roles);
    static void checkTsuIso(const Structs::CombinationData& c, RoleList& roles);
    static void checkSushiHo(const Structs::CombinationData& c, RoleList& roles);
    static void checkChinRoto(const Structs::CombinationData& c, RoleList& roles);
    static void checkRyuIso(const Structs::CombinationData& c, RoleList& roles);
    static void checkChurenPoto(const Structs::CombinationData& c, RoleList& roles);
    /// Four kans of the seat.
    static void checkSuKantsu(const Structs::CombinationData& c, RoleList& roles);

    // Seven pairs and thirteen orphans, on the counts of a closed hand.
    /// A reading with empty tile lists whose roleList is non-empty exactly when the
    /// counts form a complete seven pairs or thirteen orphans.
    static Structs::CombinationData getSpecialRoleData(const PiCounts& counts, bool isTsumo,
                                                       const Structs::PlayerData& player);
    static void checkKokushiMuso(const PiCounts& counts, RoleList& roles);
    static void checkChiToitsu(const PiCounts& counts, RoleList& roles, bool isTsumo,
                               const Structs::PlayerData& player);

    // Dora.
    static void checkDora(const Structs::PlayerData& player, RoleList& roles);
    static void checkAkaDora(const Structs::PlayerData& player, RoleList& roles);
    static void checkUraDora(const Structs::PlayerData& player, RoleList& roles);
};

namespace Common {
/// The set is a concealed triplet: its first three entries are equal and no pon, open
/// kan or added kan of that order is among the melds (a concealed kan still counts).
bool isAnko(const std::vector<int>& set, const std::vector<Structs::SquealData>& melds);
}  // namespace Common
