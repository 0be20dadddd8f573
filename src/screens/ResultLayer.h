#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "records/Enums.h"
#include "records/Structs.h"
#include "scoring/MarkBreakdown.h"

/// The scrolling yaku list of the hand result: one row per yaku, then one ドラ row and one
/// 裏ドラ row carrying their counts, then (when given) the fu of the reading line by
/// line in small type. Positioned by its centre; the size of "bg_results_list.png".
class ResultRoleListLayer : public engine::Node {
public:
    /// The list of the winner's roleList; breakdown empty for no fu lines. bottomInset
    /// is the height at the bottom of the background that the screen's buttons cover:
    /// the scrolling list ends above it, so no row is ever under them.
    static ResultRoleListLayer* create(const Structs::PlayerData& winner,
                                       const MarkBreakdown::Breakdown& breakdown = {}, float bottomInset = 0);
    ResultRoleListLayer() = default;

    /// A yaku row: its name and "%d翻" for the open or closed hand.
    engine::Sprite* getRoleElement(Enums::Role role, int row, bool isOpen);
    /// The dora row (isUra false) or the ura-dora row, reading count翻.
    engine::Sprite* getDoraElement(int count, int row, bool isUra);

    engine::ScrollView* getList() const { return list_; }
    /// The rows in order, yaku then dora then ura dora.
    const std::vector<engine::Sprite*>& getRows() const { return rows_; }
    /// The fu lines' labels, in order (name then value for each line, then the sum).
    const std::vector<engine::Label*>& getMarkLabels() const { return markLabels_; }

    static constexpr float kRowHeight = 60;
    static constexpr float kMarkLineHeight = 30;

private:
    engine::Sprite* makeRow(const std::string& name, int han, int row);
    void addMarkLines(const MarkBreakdown::Breakdown& breakdown, float top);

    engine::ScrollView* list_ = nullptr;
    std::vector<engine::Sprite*> rows_;
    std::vector<engine::Label*> markLabels_;
    float innerHeight_ = 0;
};

/// What the hand result needs to show the fu line by line, beyond the winner's record.
struct ResultWinContext {
    /// false: the screen works the way out from the winner's record alone (the first
    /// way that gives its yaku, fu and points exactly), or shows the fu total only.
    bool known = false;
    bool isTsumo = false;
    /// The seat that dealt in, on a known win on a discard.
    Enums::PlayerPosition from = Enums::Self;
    /// The riichi sticks the win took from the table (the match has taken them off it by
    /// the time the screen shows); -1: those the table holds.
    int reachSticks = -1;
    /// false for a win shown again (a replay): nothing goes to the play records and
    /// there is no share button.
    bool played = true;
    /// The seats' names, by seat, where they are not the table's (a replay of a log
    /// another program wrote); an empty name is the table's.
    std::array<std::string, 4> names{};
};

/// The hand result screen: the stage and the winner, the dora, the winning hand and its
/// melds with their dora marks, the yaku list, fu, han and points, the sticks on the
/// table and the limit-hand stamp; 0.5 s later the next button (and, for the human, the
/// share button). A human's win is written to the play records when the screen is made,
/// exactly once. A modal full-screen panel: it dims what is beneath (black at 178) and
/// takes every touch outside its own buttons and list, whether it is pushed on the
/// scene's panel stack (with Veil::Clear, as it dims itself) or added.
class ResultLayer : public engine::ColorLayer {
public:
    using WinContext = ResultWinContext;

    /// The screen of a win. winner holds the winning tile last in piList and its analysis
    /// in piState. closeCallback runs once, when the screen closes.
    static ResultLayer* create(const Structs::PlayerData& winner, std::function<void()> closeCallback = {},
                               const WinContext& context = {});
    ResultLayer() = default;

    /// Removes every child, runs closeCallback, then removes the screen (and with it its
    /// place on the panel stack). Only the first call does anything.
    void close();

    void setLayout(const Structs::PlayerData& winner);
    /// The footer plate: the riichi and honba sticks on the table and what they pay.
    engine::Sprite* getFooter();
    /// The fu, han and points line, hanging below y on the plate.
    void setScore(const Structs::PlayerData& winner, float y);
    /// The fu lines the screen shows for a win: from the way it was won when the context
    /// is known, else worked out from the record; empty when no count matches the hand's.
    static MarkBreakdown::Breakdown getMarkBreakdown(const Structs::PlayerData& winner, const WinContext& context);
    /// The limit-hand stamp for the winner's points; null below mangan or for a value no
    /// limit has.
    engine::Sprite* getScoreNameSprite(const Structs::PlayerData& winner);
    /// The list holds Reach.
    static bool isFindReach(const std::vector<Enums::Role>& roles);
    /// The ura dora counted for the hand are shown on the plate: after riichi, double
    /// riichi included (its ura dora are paid like any riichi's).
    static bool showsUraDora(const std::vector<Enums::Role>& roles);
    /// How the win was paid, as players write it: "放銃 対面" on a discard, "ツモ 300/500"
    /// or "ツモ 1000オール" self-drawn; "" when the way is not known.
    static std::string wayText(const Structs::PlayerData& winner, const WinContext& context);
    /// The points the win takes, sticks aside: a self-draw's payments added up (1100 for
    /// 300/500), else the hand's value.
    static int paidPoints(const Structs::PlayerData& winner, const WinContext& context);
    /// The stamp picture for points of a dealer or not; "" for none.
    static const char* stampPicture(int score, bool isDealer);

    engine::Sprite* getPlate() const { return plate_; }
    ResultRoleListLayer* getRoleList() const { return roleList_; }
    engine::Node* getDoraRow() const { return doraRow_; }
    engine::Node* getHandRow() const { return handRow_; }
    engine::Node* getMeldRow() const { return meldRow_; }
    /// Null until the delayed step has run. Named "next" and "share".
    engine::Node* getNextButton() const { return nextButton_; }
    engine::Node* getShareButton() const { return shareButton_; }

    std::function<void()> closeCallback;

    static constexpr float kStepDelay = 0.5f;
    static constexpr int kTileWidth = 40;
    static constexpr int kTileHeight = 64;

private:
    void record(const Structs::PlayerData& winner);
    void showButtons(const Structs::PlayerData& winner);
    engine::Node* makeDoraRow(const Structs::PlayerData& winner, float width);
    engine::Node* makeHandRow(const Structs::PlayerData& winner, float width);
    engine::Node* makeMeldRow(const Structs::PlayerData& winner);

    MarkBreakdown::Breakdown breakdown_;
    WinContext context_;
    engine::Sprite* plate_ = nullptr;
    ResultRoleListLayer* roleList_ = nullptr;
    engine::Node* doraRow_ = nullptr;
    engine::Node* handRow_ = nullptr;
    engine::Node* meldRow_ = nullptr;
    engine::Node* nextButton_ = nullptr;
    engine::Node* shareButton_ = nullptr;
    bool recorded_ = false;
    bool stepped_ = false;
    bool closed_ = false;
};

/// The fu lines' texts, as the result screen shows them: "雀頭 白白" and "2符" ...
namespace MarkText {
std::string lineName(const MarkBreakdown::Line& line);
/// "計 32符 → 40符", or "計 30符" when nothing is rounded.
std::string total(const MarkBreakdown::Breakdown& breakdown);
/// Tile orders as a player writes them: "234萬", "999筒", "白白白".
std::string tiles(const std::vector<int>& orders);
}  // namespace MarkText
