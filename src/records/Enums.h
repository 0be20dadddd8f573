#pragma once

// The small enumerations shared by the rules engine, the match flow and the screens.
// Every value is fixed: values are stored, compared and used as indices.
// Seats are a plain enumeration because they are indices and take part in turn
// arithmetic; the others are scoped, since several share enumerator names
// (a Reach balloon and the Reach role, for example).

namespace Enums {

/// The four seats seen from the human player. Turn order is 0, 1, 2, 3, 0, ...;
/// the seat after p is (p + 1) % 4 and p's left-hand neighbour is (p + 3) % 4.
enum PlayerPosition : int {
    Self = 0,
    Right = 1,
    Front = 2,
    Left = 3,
};

/// The seat that plays after p.
constexpr PlayerPosition nextPosition(int p) { return static_cast<PlayerPosition>((p + 1) % 4); }

/// How many turns after seat `from` seat `to` plays: 0 for itself, 1 the seat after it
/// (on its right), 2 the one opposite, 3 the one before it (on its left).
constexpr int seatsFrom(int from, int to) { return ((to - from) % 4 + 4) % 4; }

/// The shape of a wait. Kanchan, Penchan and Tanki are worth 2 fu.
enum class WaitType : int {
    None = 0,
    Ryanmen = 1,
    Kanchan = 2,
    Penchan = 3,
    Shabo = 4,
    Tanki = 5,
};

/// The call and declaration balloons shown beside a seat.
enum class BalloonType : int {
    Reach = 0,
    Ron = 1,
    Tumo = 2,
    Pon = 3,
    Ti = 4,
    Kan = 5,
};

/// The prevailing wind. A match is East only, so South never occurs in play.
enum class StageType : int {
    East = 0,
    South = 1,
};

/// The two persistent sound switches.
enum class SoundType : int {
    Bgm = 0,
    Se = 1,
};

/// The sound effects, with their files "throw.mp3", "squeal.mp3", "score.mp3",
/// "btn_tap.mp3" and "cancel.mp3".
enum class SoundEffectType : int {
    Throw = 0,
    Squeal = 1,
    Score = 2,
    BtnTap = 3,
    Cancel = 4,
};

/// The match scene's one state value (Game::state), which the seat views read too: the
/// human's tiles take touches only in Wait; the drawn tile stands apart in Draw.
namespace MatchState {
enum Value : int {
    Wait = 0,        ///< nothing due next frame: a timed step or a touch is awaited
    Draw = 1,        ///< the active seat draws on the next frame
    Result = 2,      ///< a win result, the exhaustive-draw sequence or a score screen runs
    Select = 3,      ///< the human answers a button panel
    RyuKyoku = 4,    ///< the wall is empty; the exhaustive draw starts next frame
    LeadSelect = 5,  ///< the first dealer is being chosen
};
}  // namespace MatchState

/// The rows of the play-record screen.
enum class HistoryType : int {
    PlayCount = 0,
    Rank1 = 1,
    Rank2 = 2,
    Rank3 = 3,
    Rank4 = 4,
    MaxScore = 5,
    MinScore = 6,
    RoleTitle = 7,
};

/// The yaku, dora and yakuman values, 0 to 43. A winning hand is a list of these;
/// names and han live in the yaku catalogue (RoleDirection).
enum class Role : int {
    Reach = 0,
    Ippatsu = 1,
    MenzenTsumo = 2,
    Pinfu = 3,
    Tanyao = 4,
    IPeiko = 5,
    YakuHaiHaku = 6,
    YakuHaiHatsu = 7,
    YakuHaiTyun = 8,
    JikazeHai = 9,
    BakazeHai = 10,
    RinshanKaihou = 11,
    Chankan = 12,
    Haitei = 13,
    Houtei = 14,
    Dora = 15,
    UraDora = 16,
    DoubleReach = 17,
    Chanta = 18,
    Honroutou = 19,
    SanshokuDojun = 20,
    IkkiThukan = 21,
    ToiToiHo = 22,
    SanshokuDoko = 23,
    SanAnko = 24,
    SanKantsu = 25,
    ShoSangen = 26,
    ChiToitsu = 27,
    RyanPeiko = 28,
    JunChan = 29,
    HonItsu = 30,
    ChinItsu = 31,
    SuAnko = 32,
    DaiSangen = 33,
    TsuIso = 34,
    ShoSushi = 35,
    DaiSushi = 36,
    RyuIso = 37,
    ChurenPoto = 38,
    ChinRoto = 39,
    SuKantsu = 40,
    KokushiMuso = 41,
    Tenho = 42,
    Chiho = 43,
};

/// How many Role values there are.
inline constexpr int kRoleCount = 44;

}  // namespace Enums
