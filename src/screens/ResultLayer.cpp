#include "screens/ResultLayer.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/App.h"
#include "host/GATrackingManager.h"
#include "host/NativeManager.h"
#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "scoring/ScoreTable.h"
#include "screens/HistoryManager.h"
#include "screens/ScreenParts.h"
#include "services/Log.h"
#include "seat/PlayerManager.h"
#include "sound/SoundManager.h"
#include "table/PiSprite.h"
#include "table/TableLayout.h"
#include "table_state/GameManager.h"

using services::format;

namespace {

constexpr engine::Color4B kStickColor{89, 162, 252, 255};
constexpr float kButtonsBottom = 160;  // the next and share buttons' bottom edge on the plate
constexpr int kScoreZ = 5;             // fu, han and points, above the stamp

// A tile face at the result screen's size, anchored at its middle left.
PiSprite* resultTile(const Structs::PiData& pi) {
    PiSprite* tile = PiSprite::create(pi);
    if (tile == nullptr) return nullptr;
    const engine::Size s = tile->getContentSize();
    if (s.width > 0 && s.height > 0) {
        tile->setScale(ResultLayer::kTileWidth / s.width, ResultLayer::kTileHeight / s.height);
    }
    tile->setAnchorPoint({0, 0.5f});
    tile->selectable = false;
    return tile;
}

// A row of tiles: a node of the given size, positioned by its centre.
engine::Node* row(float width, float height) {
    engine::Node* node = engine::Node::create();
    node->setContentSize({width, height});
    node->setAnchorPoint({0.5f, 0.5f});
    return node;
}

// The dora marks on a tile placed at x in a row of height h: the mark's left edge on the
// tile's left edge, its top on the row's top. A tile both dora and ura dora shows both
// marks side by side.
void markTile(engine::Node* rowNode, float x, float h, bool dora, bool ura) {
    float left = x;
    const std::pair<bool, const char*> marks[] = {{dora, "icon_dora_small.png"}, {ura, "icon_uradora_small.png"}};
    for (const auto& [shown, file] : marks) {
        if (!shown) continue;
        engine::Sprite* mark = engine::Sprite::create(file);
        if (mark == nullptr) continue;
        const engine::Size m = mark->getContentSize();
        mark->setPosition(left + m.width / 2, h - m.height / 2);
        mark->setName(file);
        rowNode->addChild(mark, 1);
        left += m.width;
    }
}

/// The seat's name as the screen shows it: the context's where it has one.
std::string nameOf(Enums::PlayerPosition seat, const ResultWinContext& context) {
    const auto i = static_cast<std::size_t>(seat) & 3u;
    return context.names[i].empty() ? Common::getPlayerName(seat) : context.names[i];
}

// The fu lines of a win, when the way it was won is known.
MarkBreakdown::Breakdown breakdownOf(const Structs::PlayerData& winner, bool isTsumo) {
    const auto reading = PlayerManager::getWinningReading(winner, isTsumo);
    if (!reading) return {};
    auto breakdown = MarkBreakdown::getBreakdown(reading->combination, reading->waitType, winner.position, winner,
                                                 isTsumo);
    // Shown only when it is the count the hand was paid by.
    const Structs::PiStateData again = PlayerManager::getPiState(winner, isTsumo);
    if (breakdown.total != winner.piState.mark || again.score != winner.piState.score ||
        reading->combination.roleList != winner.piState.roleList) {
        return {};
    }
    return breakdown;
}

// When the caller does not say how the hand was won: on a discard or self-drawn,
// whichever gives exactly the hand's yaku, fu and points.
MarkBreakdown::Breakdown inferredBreakdown(const Structs::PlayerData& winner) {
    if (winner.piList.empty() || winner.piState.roleList.empty()) return {};
    for (const bool isTsumo : {false, true}) {
        auto breakdown = breakdownOf(winner, isTsumo);
        if (!breakdown.lines.empty()) return breakdown;
    }
    return {};
}

}  // namespace

// --- The fu lines' texts ---------------------------------------------------------------------

std::string MarkText::tiles(const std::vector<int>& orders) {
    static const char* const kHonours[] = {"東", "南", "西", "北", "白", "發", "中"};
    static const char* const kSuits[] = {"萬", "索", "筒"};
    std::string text;
    int suit = -1;
    for (const int order : orders) {
        if (order >= kEast && order < kPiKinds) {
            text += kHonours[order - kEast];
        } else if (order >= 0 && order < kEast) {
            text += std::to_string(order % 9 + 1);
            suit = order / 9;
        }
    }
    if (suit >= 0) text += kSuits[suit];
    return text;
}

std::string MarkText::lineName(const MarkBreakdown::Line& line) {
    using MarkBreakdown::LineKind;
    switch (line.kind) {
        case LineKind::Base:
            // A closed hand's ron adds 10 here; a self-draw has a line of its own.
            return line.mark == 30 ? "副底＋門前加符" : "副底";
        case LineKind::Pair: return "雀頭 " + tiles(line.tiles) + (line.mark > 0 ? "（役牌）" : "");
        case LineKind::Set: {
            const bool triplet = line.tiles.size() >= 3 && line.tiles[0] == line.tiles[1];
            if (!triplet) return "順子 " + tiles(line.tiles);
            return (line.flag ? "明刻（ロン） " : "暗刻 ") + tiles(line.tiles);
        }
        case LineKind::Meld: {
            const char* kind = "";
            switch (line.squealType) {
                case Structs::SquealType::Pon: kind = "ポン "; break;
                case Structs::SquealType::Ti: kind = "チー "; break;
                case Structs::SquealType::Ankan: kind = "暗槓 "; break;
                case Structs::SquealType::Minkan: kind = "明槓 "; break;
                case Structs::SquealType::Chakan: kind = "加槓 "; break;
                default: break;
            }
            return kind + tiles(line.tiles);
        }
        case LineKind::Wait:
            switch (line.waitType) {
                case Enums::WaitType::Ryanmen: return "待ち（両面）";
                case Enums::WaitType::Kanchan: return "待ち（嵌張）";
                case Enums::WaitType::Penchan: return "待ち（辺張）";
                case Enums::WaitType::Shabo: return "待ち（双碰）";
                case Enums::WaitType::Tanki: return "待ち（単騎）";
                default: return "待ち";
            }
        case LineKind::Tsumo: return "ツモ";
        case LineKind::OpenPinfu: return "平和ツモ以外の20符は30符に";
        case LineKind::SevenPairs: return "七対子";
    }
    return "";
}

std::string MarkText::total(const MarkBreakdown::Breakdown& b) {
    if (b.rounded == b.total) return format("計 %d符", b.total);
    return format("計 %d符", b.total) + format(" → 切り上げ %d符", b.rounded);
}

// --- The yaku list ---------------------------------------------------------------------------

ResultRoleListLayer* ResultRoleListLayer::create(const Structs::PlayerData& winner,
                                                 const MarkBreakdown::Breakdown& breakdown, float bottomInset) {
    auto* layer = engine::makeNode<ResultRoleListLayer>();
    layer->setAnchorPoint({0.5f, 0.5f});
    engine::Sprite* back = engine::Sprite::create("bg_results_list.png");
    const engine::Size size = back != nullptr ? back->getContentSize() : engine::Size{580, 380};
    layer->setContentSize(size);
    if (back != nullptr) {
        back->setPosition(size.width / 2, size.height / 2);
        layer->addChild(back);
    }

    const auto& roles = winner.piState.roleList;
    const bool isOpen = !winner.squealList.empty();
    int dora = 0;
    int ura = 0;
    std::vector<Enums::Role> yaku;
    for (const Enums::Role role : roles) {
        if (role == Enums::Role::Dora) {
            ++dora;
        } else if (role == Enums::Role::UraDora) {
            ++ura;
        } else {
            yaku.push_back(role);
        }
    }
    const int rowCount = static_cast<int>(yaku.size()) + (dora > 0) + (ura > 0);
    // The rows, then the fu lines; the list scrolls over exactly what it holds.
    const float markHeight =
        breakdown.lines.empty() ? 0 : 12 + kMarkLineHeight * static_cast<float>(breakdown.lines.size() + 1) + 12;
    // The list ends above what covers the bottom of its background (the screen's buttons).
    const float inset = std::clamp(bottomInset, 0.0f, size.height - 4 - kRowHeight);
    const float view = size.height - 4 - inset;
    layer->innerHeight_ = std::max(view, kRowHeight * static_cast<float>(rowCount) + markHeight);

    layer->list_ = engine::ScrollView::create({size.width, view});
    layer->list_->setPosition(0, inset);  // with no inset, centred 2 below the middle
    layer->list_->setInnerContainerSize({size.width, layer->innerHeight_});
    layer->addChild(layer->list_, 1);

    int r = 0;
    for (const Enums::Role role : yaku) layer->getRoleElement(role, r++, isOpen);
    if (dora > 0) layer->getDoraElement(dora, r++, false);
    if (ura > 0) layer->getDoraElement(ura, r++, true);
    if (!breakdown.lines.empty()) {
        layer->addMarkLines(breakdown, layer->innerHeight_ - kRowHeight * static_cast<float>(r));
    }
    layer->list_->jumpToTop();
    return layer;
}

engine::Sprite* ResultRoleListLayer::getRoleElement(Enums::Role role, int row, bool isOpen) {
    const Structs::RoleDirection direction(role, isOpen);
    return makeRow(direction.name, direction.point, row);
}

engine::Sprite* ResultRoleListLayer::getDoraElement(int count, int row, bool isUra) {
    const Structs::RoleDirection direction(isUra ? Enums::Role::UraDora : Enums::Role::Dora, false);
    return makeRow(direction.name, count, row);
}

engine::Sprite* ResultRoleListLayer::makeRow(const std::string& name, int han, int row) {
    engine::Sprite* line = engine::Sprite::create(row % 2 != 0 ? "line_results_list_1.png" : "line_results_list_2.png");
    if (line == nullptr) line = engine::Sprite::create();
    if (line->getContentSize().height <= 0) line->setContentSize({getContentSize().width, kRowHeight});
    const engine::Size s = line->getContentSize();
    for (const bool left : {true, false}) {
        engine::LabelDef def;
        def.text = left ? name : format("%d翻", han);
        def.font = TableLayout::kFontFile;
        def.fontSize = 30;
        def.box = {s.width - 40, s.height};
        def.hAlign = left ? engine::TextHAlign::Left : engine::TextHAlign::Right;
        def.vAlign = engine::TextVAlign::Center;
        engine::Label* text = engine::Label::create(def);
        text->setPosition(s.width / 2, s.height / 2);
        line->addChild(text);
    }
    if (list_ != nullptr) {
        line->setPosition(list_->getContentSize().width / 2,
                          innerHeight_ - static_cast<float>(row) * kRowHeight - kRowHeight / 2);
        list_->addChild(line);
    }
    rows_.push_back(line);
    return line;
}

void ResultRoleListLayer::addMarkLines(const MarkBreakdown::Breakdown& breakdown, float top) {
    const float width = list_->getContentSize().width;
    const engine::Color4B name{225, 225, 230, 255};
    const engine::Color4B value{255, 236, 160, 255};
    float y = top - 12 - kMarkLineHeight / 2;
    const auto addLine = [&](const std::string& left, const std::string& right) {
        engine::Label* a = ScreenParts::label(left, 22, name);
        a->setPosition(40 + a->getContentSize().width / 2, y);
        list_->addChild(a);
        markLabels_.push_back(a);
        if (!right.empty()) {
            engine::Label* b = ScreenParts::label(right, 22, value);
            b->setPosition(width - 40 - b->getContentSize().width / 2, y);
            list_->addChild(b);
            markLabels_.push_back(b);
        }
        y -= kMarkLineHeight;
    };
    for (const auto& line : breakdown.lines) addLine(MarkText::lineName(line), format("%d符", line.mark));
    addLine(MarkText::total(breakdown), "");
}

// --- The screen ------------------------------------------------------------------------------

ResultLayer* ResultLayer::create(const Structs::PlayerData& winner, std::function<void()> closeCallback,
                                 const WinContext& context) {
    auto* layer = engine::makeNode<ResultLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->context_ = context;
    layer->breakdown_ = getMarkBreakdown(winner, context);
    ScreenParts::makeModal(layer);
    layer->setLayout(winner);
    layer->run(engine::Sequence::create(engine::Delay::create(kStepDelay),
                                        engine::Call::create([layer, winner] { layer->showButtons(winner); })));
    layer->record(winner);
    return layer;
}

MarkBreakdown::Breakdown ResultLayer::getMarkBreakdown(const Structs::PlayerData& winner, const WinContext& context) {
    return context.known ? breakdownOf(winner, context.isTsumo) : inferredBreakdown(winner);
}

void ResultLayer::record(const Structs::PlayerData& winner) {
    if (recorded_ || !context_.played) return;
    recorded_ = true;
    if (winner.position == Enums::Self) {
        HistoryManager::saveRoleData(winner.piState.roleList);
        GATrackingManager::sendScreen("PlayerResultView");
    } else {
        GATrackingManager::sendScreen("CpuResultView");
    }
}

void ResultLayer::close() {
    if (closed_) return;
    closed_ = true;
    stopAllActions();
    removeAllChildren();
    nextButton_ = shareButton_ = nullptr;
    plate_ = nullptr;
    roleList_ = nullptr;
    doraRow_ = handRow_ = meldRow_ = nullptr;
    if (closeCallback) closeCallback();
    removeFromParent();
}

bool ResultLayer::isFindReach(const std::vector<Enums::Role>& roles) {
    return RoleManager::findRole(roles, Enums::Role::Reach);
}

bool ResultLayer::showsUraDora(const std::vector<Enums::Role>& roles) {
    return isFindReach(roles) || RoleManager::findRole(roles, Enums::Role::DoubleReach);
}

void ResultLayer::setLayout(const Structs::PlayerData& winner) {
    const engine::Size v = getContentSize();
    const GameManager* table = GameManager::getInstance();
    plate_ = ScreenParts::picture(this, "bg_results.png", {v.width / 2, v.height / 2 + 100});
    if (plate_ == nullptr) return;
    plate_->setName("result_bg");
    const engine::Size bg = plate_->getContentSize();

    engine::Label* stage = ScreenParts::label(
        format("%s%d局", Common::getStageString(table->stage).c_str(), table->stageNumber), 36);
    const float stageHeight = stage->getContentSize().height;
    stage->setPosition(bg.width / 2, bg.height - stageHeight / 2 - 9);
    plate_->addChild(stage);
    const float stageBottom = bg.height - stageHeight - 9;

    engine::Sprite* title = engine::Sprite::create("title_results.png");
    if (title != nullptr) {
        const engine::Size t = title->getContentSize();
        title->setPosition(bg.width / 2, stageBottom - t.height / 2);
        plate_->addChild(title);
        engine::Label* name = ScreenParts::label(nameOf(winner.position, context_), 36);
        name->setPosition(t.width / 2, t.height / 2 - 3);
        title->addChild(name);
    }

    engine::Sprite* footer = getFooter();
    float footerTop = 4;
    if (footer != nullptr) {
        const engine::Size f = footer->getContentSize();
        footer->setPosition(bg.width / 2, 4 + f.height / 2);
        plate_->addChild(footer);
        footerTop = 4 + f.height;
    }

    const float listBottom = footerTop + 76;
    // The next and share buttons stand on the bottom of the list's background, below the list.
    float buttonsTop = listBottom;
    if (engine::Sprite* next = engine::Sprite::create("btn_next_off.png")) {
        buttonsTop = kButtonsBottom + next->getContentSize().height;
    }
    roleList_ = ResultRoleListLayer::create(winner, breakdown_, buttonsTop - listBottom + 10);
    const engine::Size list = roleList_->getContentSize();
    roleList_->setPosition(bg.width / 2, listBottom + list.height / 2);
    plate_->addChild(roleList_);
    setScore(winner, listBottom);

    const float listTop = listBottom + list.height;
    meldRow_ = makeMeldRow(winner);
    meldRow_->setPosition(bg.width - 20 - meldRow_->getContentSize().width / 2, listTop + 15 + 40);
    plate_->addChild(meldRow_);

    handRow_ = makeHandRow(winner, bg.width - 40);
    handRow_->setPosition(bg.width / 2, listTop + 15 + 80 + 5 + 40);
    plate_->addChild(handRow_);

    // Who paid, at the right of the dora row; the dora row gives it the room it needs and
    // stands on the hand row however far it had to shrink.
    engine::Label* way = nullptr;
    float wayWidth = 0;
    if (const std::string text = wayText(winner, context_); !text.empty()) {
        way = ScreenParts::label(text, 30);
        way->setName("result_way");
        wayWidth = way->getContentSize().width + 20;
    }
    doraRow_ = makeDoraRow(winner, bg.width - 40 - wayWidth);
    const float doraScale = doraRow_->getScaleX();
    const float doraY = listTop + 15 + 80 + 5 + 80 + 5 + 32 * doraScale;
    doraRow_->setPosition(20 + doraRow_->getContentSize().width * doraScale / 2, doraY);
    plate_->addChild(doraRow_);
    if (way != nullptr) {
        way->setPosition(bg.width - 20 - way->getContentSize().width / 2, doraY);
        plate_->addChild(way);
    }
}

std::string ResultLayer::wayText(const Structs::PlayerData& winner, const WinContext& context) {
    if (!context.known) return "";
    if (!context.isTsumo) return "放銃 " + nameOf(context.from, context);
    const bool dealer = winner.position == GameManager::getInstance()->lead;
    const ScoreTable::TsumoShares shares = ScoreTable::getTsumoShares(winner.piState.score, dealer);
    if (dealer) return format("ツモ %dオール", shares.child);
    return format("ツモ %d/%d", shares.child, shares.dealer);
}

int ResultLayer::paidPoints(const Structs::PlayerData& winner, const WinContext& context) {
    if (!context.known || !context.isTsumo) return winner.piState.score;
    const bool dealer = winner.position == GameManager::getInstance()->lead;
    const ScoreTable::TsumoShares shares = ScoreTable::getTsumoShares(winner.piState.score, dealer);
    return dealer ? 3 * shares.child : 2 * shares.child + shares.dealer;
}

engine::Node* ResultLayer::makeMeldRow(const Structs::PlayerData& winner) {
    const GameManager* table = GameManager::getInstance();
    float width = 0;
    for (const auto& meld : winner.squealList) width += kTileWidth * static_cast<float>(meld.piList.size()) + 4;
    if (!winner.squealList.empty()) width -= 4;  // no gap after the last meld
    engine::Node* node = row(width, 80);
    float x = 0;
    for (const auto& meld : winner.squealList) {
        for (const auto& pi : meld.piList) {
            if (PiSprite* tile = resultTile(pi)) {
                tile->setPosition(x, 40);
                node->addChild(tile);
            }
            markTile(node, x, 80, table->isDora(pi.order) >= 1 || pi.isRed, false);
            x += kTileWidth;
        }
        x += 4;
    }
    return node;
}

engine::Node* ResultLayer::makeHandRow(const Structs::PlayerData& winner, float width) {
    const GameManager* table = GameManager::getInstance();
    const bool reach = showsUraDora(winner.piState.roleList);
    engine::Node* node = row(width, 80);
    const size_t n = winner.piList.size();
    for (size_t i = 0; i < n; ++i) {
        const Structs::PiData& pi = winner.piList[i];
        // The winning tile stands a little apart.
        const float x = kTileWidth * static_cast<float>(i) + (i + 1 == n ? 4 : 0);
        if (PiSprite* tile = resultTile(pi)) {
            tile->setPosition(x, 40);
            node->addChild(tile);
        }
        markTile(node, x, 80, table->isDora(pi.order) >= 1 || pi.isRed, reach && table->isUraDora(pi.order) >= 1);
    }
    return node;
}

engine::Node* ResultLayer::makeDoraRow(const Structs::PlayerData& winner, float width) {
    const GameManager* table = GameManager::getInstance();
    engine::Node* node = row(width, 64);
    float x = 0;
    // Each indicator face up, with the dora it points to just beside it.
    const auto addIndicators = [&](const char* icon, const std::vector<Structs::PiData>& indicators) {
        if (engine::Sprite* sprite = engine::Sprite::create(icon)) {
            const engine::Size s = sprite->getContentSize();
            sprite->setPosition(x + s.width / 2, 32);
            node->addChild(sprite);
            x += s.width;
        }
        x += 5;
        for (int i = 0; i <= table->rinshanCount && i < static_cast<int>(indicators.size()); ++i) {
            const Structs::PiData& indicator = indicators[static_cast<size_t>(i)];
            if (PiSprite* tile = resultTile(indicator)) {
                tile->setPosition(x, 32);
                tile->setName("indicator");
                tile->setColor({200, 200, 200});  // a shade darker than the dora it points to
                node->addChild(tile);
            }
            x += kTileWidth;
            // The dora itself, as the catalogue has it, never red.
            if (PiSprite* tile = resultTile(Common::makePi(GameManager::getDoraOrder(indicator.order)))) {
                tile->setPosition(x, 32);
                tile->setName("dora");
                node->addChild(tile);
            }
            x += kTileWidth + 8;
        }
    };
    addIndicators("icon_dora.png", table->doraList);
    if (showsUraDora(winner.piState.roleList)) {
        x += 10;
        addIndicators("icon_uradora.png", table->uraDoraList);
    }
    // A long row (kans, ura dora) shrinks to the room it has.
    node->setContentSize({x, 64});
    if (x > width && x > 0) node->setScale(width / x);
    return node;
}

engine::Sprite* ResultLayer::getFooter() {
    engine::Sprite* footer = engine::Sprite::create("footer_results.png");
    if (footer == nullptr) return nullptr;
    const GameManager* table = GameManager::getInstance();
    const engine::Size f = footer->getContentSize();
    const float mid = f.height / 2;
    float x = 25;
    const auto stick = [&](const char* icon, int count) {
        if (engine::Sprite* sprite = engine::Sprite::create(icon)) {
            sprite->setPosition(x + sprite->getContentSize().width / 2, mid);
            footer->addChild(sprite);
            x += sprite->getContentSize().width;
        }
        x += 5;
        engine::Label* times = ScreenParts::label(format("×%d", count), 30);
        times->setPosition(x + times->getContentSize().width / 2, mid);
        footer->addChild(times);
        x += times->getContentSize().width + 25;
    };
    const int reachSticks = context_.reachSticks >= 0 ? context_.reachSticks : table->thousandStick;
    stick("icon_tenbo_1.png", reachSticks);
    stick("icon_tenbo_2.png", table->hundredStick);
    engine::Label* paid =
        ScreenParts::label(format("+%d点", 1000 * reachSticks + 300 * table->hundredStick), 40, kStickColor);
    paid->setPosition(f.width - 25 - paid->getContentSize().width / 2, mid);
    footer->addChild(paid);
    return footer;
}

void ResultLayer::setScore(const Structs::PlayerData& winner, float y) {
    const engine::Size bg = plate_->getContentSize();
    // The fu the hand was paid by: the sum rounded up to ten (seven pairs keep 25); the fu
    // lines show the sum and its rounding.
    const int mark = winner.piState.mark;
    engine::Label* fu = ScreenParts::label(format("%d符", mark == 25 ? 25 : (mark + 9) / 10 * 10), 36);
    const engine::Size f = fu->getContentSize();
    fu->setPosition(20 + f.width / 2, y - 20 - f.height / 2);
    fu->setName("result_fu");
    plate_->addChild(fu, kScoreZ);

    engine::Label* han = ScreenParts::label(format("%d翻", winner.piState.point), 36);
    han->setPosition(20 + f.width + 90 + han->getContentSize().width / 2, fu->getPositionY());
    han->setName("result_han");
    plate_->addChild(han, kScoreZ);

    engine::Label* points = ScreenParts::label(format("%d点", paidPoints(winner, context_)), 46);
    points->setPosition(bg.width - 20 - points->getContentSize().width / 2, fu->getPositionY() + 4);
    points->setName("result_points");
    plate_->addChild(points, kScoreZ);
    // The stamp lands under the points: a dark shadow keeps them readable on it.
    engine::Label* shadow = ScreenParts::label(points->getString(), 46, {0, 0, 0, 200});
    shadow->setPosition(points->getPositionX() + 2, points->getPositionY() - 2);
    plate_->addChild(shadow, kScoreZ - 1);
}

const char* ResultLayer::stampPicture(int s, bool dealer) {
    if (s == (dealer ? 12000 : 8000)) return "stamp_mangan.png";
    if (s == (dealer ? 18000 : 12000)) return "stamp_haneman.png";
    if (s == (dealer ? 24000 : 16000)) return "stamp_baiman.png";
    if (s == (dealer ? 36000 : 24000)) return "stamp_sanbaiman.png";
    if (s == (dealer ? 48000 : 32000)) return "stamp_yakuman.png";
    return "";
}

engine::Sprite* ResultLayer::getScoreNameSprite(const Structs::PlayerData& winner) {
    const char* file = stampPicture(winner.piState.score, winner.position == GameManager::getInstance()->lead);
    return *file == '\0' ? nullptr : engine::Sprite::create(file);
}

void ResultLayer::showButtons(const Structs::PlayerData& winner) {
    if (stepped_ || closed_ || plate_ == nullptr) return;
    stepped_ = true;
    const engine::Size bg = plate_->getContentSize();
    if (engine::Sprite* stamp = getScoreNameSprite(winner)) {
        const engine::Size s = stamp->getContentSize();
        stamp->setName("result_stamp");
        stamp->setPosition(bg.width - s.width / 2 - 10, s.height / 2 + 60);
        stamp->setScale(1.5f);
        plate_->addChild(stamp, kScoreZ - 2);  // the points stay readable over it
        stamp->run(engine::ElasticOutEase::create(engine::ScaleTo::create(1.0f, 1.0f), 0.3f));
    }
    engine::Button* next =
        ScreenParts::onceButton("btn_next_off.png", "btn_next_on.png", Enums::SoundEffectType::Cancel, [this] {
            close();
        });
    if (next == nullptr) return;
    const engine::Size b = next->getContentSize();
    next->setName("next");
    next->setPosition(bg.width - b.width / 2 - 20, b.height / 2 + kButtonsBottom);
    plate_->addChild(next, kScoreZ + 1);
    nextButton_ = next;

    if (winner.position != Enums::Self || !context_.played) return;
    engine::Button* share = engine::Button::create("btn_tweet_off.png", "btn_tweet_on.png");
    if (share == nullptr) return;
    share->addTouchEventListener([](engine::Button*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        SoundManager::getInstance()->startSe(Enums::SoundEffectType::BtnTap);
        NativeManager::shareTwitter(nullptr);
    });
    share->setName("share");
    share->setPosition(share->getContentSize().width / 2 + 20, next->getPositionY());
    plate_->addChild(share, kScoreZ + 1);
    shareButton_ = share;
}
