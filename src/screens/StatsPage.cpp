#include "screens/StatsPage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "records/Common.h"
#include "screens/ScreenParts.h"
#include "services/Log.h"

using services::format;

namespace StatsPage {
namespace {

using engine::Color4B;
using engine::Node;
using engine::Vec2;
using PlayStats::Figures;

constexpr float kRow = 60;
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kGold{255, 222, 140, 255};
constexpr Color4B kMuted{190, 200, 190, 255};
constexpr Color4B kGrid{120, 150, 130, 255};

Node* block(float width, float height) {
    Node* node = Node::create();
    node->setContentSize({width, height});
    return node;
}

engine::Label* put(Node* parent, const std::string& text, float size, Vec2 at, Vec2 anchor, Color4B color = kWhite) {
    engine::Label* label = ScreenParts::label(text, size, color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

engine::ColorLayer* box(Node* parent, Color4B color, float width, float height, Vec2 at, Vec2 anchor = {0, 0}) {
    auto* layer = engine::ColorLayer::create(color, width, height);
    layer->setAnchorPoint(anchor);
    layer->setPosition(at);
    parent->addChild(layer);
    return layer;
}

std::string points(int value) { return format("%s点", Common::getIntForStringWithComma(value).c_str()); }

std::string average(int sum, int count) {
    if (count == 0) return "—";
    return points(static_cast<int>(std::lround(static_cast<double>(sum) / count)));
}

/// A line of the list: its stripe, the name at the left, the value at the right.
Node* row(float width, int index, const std::string& name, const std::string& value) {
    Node* line = engine::Sprite::create(index % 2 ? "line_results_list_2.png" : "line_results_list_1.png");
    if (line == nullptr) line = block(width, kRow);
    line->setAnchorPoint({0, 0});
    put(line, name, 28, {10, kRow / 2}, {0, 0.5f});
    put(line, value, 28, {width - 10, kRow / 2}, {1, 0.5f});
    return line;
}

Node* heading(float width, const std::string& text, const std::string& basis = "") {
    Node* line = block(width, kRow);
    engine::Label* title = put(line, text, 28, {10, kRow / 2}, {0, 0.5f}, kGold);
    if (!basis.empty()) {
        put(line, basis, 20, {10 + title->getContentSize().width + 10, kRow / 2 - 2}, {0, 0.5f}, kMuted);
    }
    return line;
}

/// How many matches a figure drawn from the records or the logs stands on.
std::string matchBasis(bool fromRecords, int matches) {
    return format(fromRecords ? "全%d戦" : "直近%d戦", matches);
}

/// The places as four bars, the count above each and the share below its place.
Node* rankBars(const Figures& f, float width) {
    constexpr float kHeight = 300, kBase = 60, kTallest = 150, kBarWidth = 84;
    Node* section = block(width, kHeight);
    const int matches = f.rankedMatches();
    const auto mean = f.averageRank();
    engine::Label* title = put(section, "順位", 28, {10, kHeight - kRow / 2}, {0, 0.5f}, kGold);
    const std::string summary = mean ? format("平均 %.2f位（%s）", *mean, matchBasis(f.ranksFromRecords, matches).c_str())
                                     : std::string("まだ対局がありません");
    put(section, summary, 24, {20 + title->getContentSize().width, kHeight - kRow / 2 - 2}, {0, 0.5f});

    Node* bars = block(width, kHeight - kRow);
    bars->setName("rank-bars");
    section->addChild(bars);
    const int most = std::max(1, *std::max_element(f.ranks.begin(), f.ranks.end()));
    static constexpr Color4B kColours[4] = {{232, 190, 60, 255}, {190, 200, 215, 255}, {200, 130, 80, 255},
                                            {120, 125, 135, 255}};
    box(bars, kGrid, width - 40, 2, {20, kBase - 2});
    for (int k = 0; k < 4; ++k) {
        const float centre = width * (2 * k + 1) / 8.0f;
        const int count = f.ranks[static_cast<size_t>(k)];
        const float height = kTallest * static_cast<float>(count) / static_cast<float>(most);
        auto* bar = box(bars, kColours[k], kBarWidth, height, {centre, kBase}, {0.5f, 0});
        bar->setName(format("rank-bar-%d", k + 1));
        put(bars, format("%d回", count), 22, {centre, kBase + height + 6}, {0.5f, 0});
        put(bars, format("%d位", k + 1), 24, {centre, kBase - 8}, {0.5f, 1});
        put(bars, percent(Figures::ratio(count, matches)), 18, {centre, kBase - 38}, {0.5f, 1}, kMuted);
    }
    return section;
}

/// The final points of the last matches as a line over guides at 0, 25,000 and the top.
Node* pointsChart(const Figures& f, float width) {
    constexpr float kHeight = 330, kLeft = 110, kRight = 30, kBottom = 30, kTop = 250;
    Node* section = block(width, kHeight);
    const std::vector<int>& values = f.recentPoints;
    put(section, "最終得点", 28, {10, kHeight - kRow / 2}, {0, 0.5f}, kGold);
    put(section, format("直近%d戦（左が古い）", static_cast<int>(values.size())), 20, {140, kHeight - kRow / 2 - 2},
        {0, 0.5f}, kMuted);
    Node* chart = block(width, kHeight - kRow);
    chart->setName("points-chart");
    section->addChild(chart);
    if (values.empty()) {
        put(chart, "まだ対局がありません", 24, {width / 2, (kBottom + kTop) / 2}, {0.5f, 0.5f}, kMuted);
        return section;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const int floor = std::min(0, static_cast<int>(std::floor(*low / 10000.0)) * 10000);
    const int ceiling = std::max(50000, static_cast<int>(std::ceil(*high / 10000.0)) * 10000);
    const auto yOf = [&](int value) {
        return kBottom + (kTop - kBottom) * static_cast<float>(value - floor) / static_cast<float>(ceiling - floor);
    };
    for (const int guide : {floor, 25000, ceiling}) {
        box(chart, kGrid, width - kLeft - kRight + 20, guide == 25000 ? 1 : 2, {kLeft - 10, yOf(guide)}, {0, 0.5f});
        put(chart, Common::getIntForStringWithComma(guide), 18, {kLeft - 16, yOf(guide)}, {1, 0.5f}, kMuted);
    }
    const size_t n = values.size();
    const float span = width - kLeft - kRight;
    std::vector<Vec2> at;
    for (size_t i = 0; i < n; ++i) {
        const float x = n == 1 ? kLeft + span / 2 : kLeft + span * static_cast<float>(i) / static_cast<float>(n - 1);
        at.push_back({x, yOf(values[i])});
    }
    for (size_t i = 1; i < n; ++i) {
        const float dx = at[i].x - at[i - 1].x, dy = at[i].y - at[i - 1].y;
        auto* segment = box(chart, {120, 200, 255, 255}, std::hypot(dx, dy), 3, at[i - 1], {0, 0.5f});
        segment->setRotation(-std::atan2(dy, dx) * 180.0f / 3.14159265f);  // rotation runs clockwise
    }
    for (size_t i = 0; i < n; ++i) {
        const bool newest = i + 1 == n;
        auto* dot = box(chart, newest ? Color4B{255, 222, 140, 255} : Color4B{200, 235, 255, 255}, newest ? 14 : 10,
                        newest ? 14 : 10, at[i], {0.5f, 0.5f});
        dot->setName(format("point-%d", static_cast<int>(i) + 1));
    }
    put(section, "最新 " + points(values.back()), 22, {width - 10, kHeight - kRow / 2 - 2}, {1, 0.5f}, kGold);
    return section;
}

}  // namespace

std::string percent(std::optional<double> ratio) { return ratio ? format("%.1f%%", *ratio * 100.0) : "—"; }

engine::ScrollView* create(const Figures& f, engine::Size viewSize) {
    const float w = viewSize.width;
    std::vector<Node*> blocks;

    Node* basis = block(w, 50);
    put(basis,
        f.matches > 0 ? format("直近%d戦・%d局の牌譜から", f.matches, f.hands) : std::string("保存された牌譜がありません"),
        22, {w / 2, 25}, {0.5f, 0.5f}, kMuted);
    blocks.push_back(basis);
    blocks.push_back(rankBars(f, w));

    blocks.push_back(heading(w, "局の成績", format("直近%d局", f.hands)));
    const struct {
        const char* name;
        std::string value;
    } rates[] = {
        {"和了率（1局あたり）", percent(Figures::ratio(f.wins, f.hands))},
        {"放銃率（1局あたり）", percent(Figures::ratio(f.dealIns, f.hands))},
        {"立直率（1局あたり）", percent(Figures::ratio(f.riichi, f.hands))},
        {"副露率（1局あたり）", percent(Figures::ratio(f.calls, f.hands))},
        {"平均和了点（1和了あたり）", average(f.winPoints, f.wins)},
        {"平均放銃点（1放銃あたり）", average(f.dealInPoints, f.dealIns)},
        {"流局時聴牌率（1流局あたり）", percent(Figures::ratio(f.drawTenpai, f.draws))},
    };
    int stripe = 0;
    for (const auto& rate : rates) blocks.push_back(row(w, stripe++, rate.name, rate.value));

    blocks.push_back(pointsChart(f, w));

    blocks.push_back(heading(w, "よく出る役", matchBasis(f.ranksFromRecords, f.ranksFromRecords ? f.rankedMatches() : f.matches)));
    stripe = 0;
    for (const auto& yaku : f.topYaku) blocks.push_back(row(w, stripe++, yaku.name, format("%d回", yaku.count)));
    if (f.topYaku.empty()) blocks.push_back(row(w, 0, "まだ和了がありません", ""));

    if (f.skipped > 0) {
        Node* note = block(w, 60);
        put(note, format("※ 読めなかった牌譜 %d件は集計に入っていません", f.skipped), 20, {10, 30}, {0, 0.5f}, kMuted);
        blocks.push_back(note);
    }

    float total = 0;
    for (Node* b : blocks) total += b->getContentSize().height;
    engine::ScrollView* list = engine::ScrollView::create(viewSize);
    list->setInnerContainerSize({w, std::max(total, viewSize.height)});
    float top = list->getInnerContainerSize().height;
    for (Node* b : blocks) {
        top -= b->getContentSize().height;
        b->setAnchorPoint({0, 0});
        b->setPosition(0, top);
        list->addChild(b);
    }
    list->jumpToTop();
    return list;
}

}  // namespace StatsPage
