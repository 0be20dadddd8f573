#include "match/ReplayLayer.h"

#include "engine/App.h"
#include "engine/DelayCall.h"
#include "engine/Panels.h"
#include "records/Common.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/ScreenParts.h"
#include "services/Files.h"
#include "table/TableLayout.h"
#include "table/GameInfoLayer.h"

namespace {

using model::Action;
using model::ActionKind;

constexpr int kPlayTag = 7501;
constexpr int kResultLevel = 50;
constexpr float kButtonWidth = 96;
constexpr float kButtonHeight = 56;

/// A tile as players write it: 五萬, 3筒, 7索, 東, 赤5筒.
std::string tileName(const Structs::PiData& tile) {
    static const char* const kManNumbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const kHonours[] = {"東", "南", "西", "北", "白", "發", "中"};
    const int o = tile.order;
    if (o < 0 || o >= kPiKinds) return "?";
    const std::string red = tile.isRed ? "赤" : "";
    if (o >= kEast) return kHonours[o - kEast];
    const int number = o % 9 + 1;
    if (o < 9) return red + kManNumbers[number - 1] + "萬";
    return red + std::to_string(number) + (o < 18 ? "索" : "筒");
}

/// Lines of text centred in a box, in the table's font.
engine::Label* boxedLabel(const std::string& text, engine::Size box) {
    engine::LabelDef def;
    def.text = text;
    def.font = TableLayout::kFontFile;
    def.fontSize = 22;
    def.box = box;
    def.hAlign = engine::TextHAlign::Center;
    def.vAlign = engine::TextVAlign::Center;
    return engine::Label::create(def);
}

}  // namespace

ReplayLayer* ReplayLayer::create(const std::string& json, std::function<void()> closeCallback) {
    auto* layer = engine::makeNode<ReplayLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->init(json);
    return layer;
}

ReplayLayer* ReplayLayer::open(const std::filesystem::path& log, std::function<void()> closeCallback) {
    auto* layer = engine::makeNode<ReplayLayer>();
    layer->closeCallback = std::move(closeCallback);
    std::string error;
    const auto text = services::readWholeFile(log, &error, {"match log", std::uintmax_t{8} << 20});
    layer->init(text.value_or(""), text ? "" : log.filename().string() + ": " + error);
    return layer;
}

ReplayLayer::~ReplayLayer() {
    if (!closed_) *GameManager::getInstance() = savedTable_;
}

bool ReplayLayer::init(const std::string& json, const std::string& unreadable) {
    ScreenParts::makeModal(this);
    initColor({0, 0, 0, 255});
    const engine::Size v = getContentSize();
    ReadReplay read = unreadable.empty() ? readReplay(json) : ReadReplay{std::nullopt, unreadable};
    if (!read.log) {
        error_ = read.error;
        engine::Label* title = ScreenParts::label("この牌譜は再生できません", 30);
        title->setPosition(v.width / 2, v.height / 2 + 80);
        addChild(title);
        engine::Label* why = boxedLabel(error_, {v.width - 80, 240});
        why->setPosition(v.width / 2, v.height / 2);
        why->setName("error");
        addChild(why);
        makeButtons();
        return false;
    }
    log_ = std::move(read.log);
    model_.emplace(*GameManager::getInstance());
    views_ = ModelTable::makeViews(*this, 0);
    if (GameInfoLayer* info = views_.info) {
        // The call switch and the yaku list belong to a match being played.
        if (info->squealButton() != nullptr) info->squealButton()->setVisible(false);
        if (info->listButton() != nullptr) info->listButton()->setVisible(false);
    }
    caption_ = ScreenParts::label(" ", 24);
    caption_->setPosition(v.width / 2, v.height - 30);
    caption_->setName("caption");
    addChild(caption_, 10);
    makeButtons();
    goTo(0, 0);
    return true;
}

void ReplayLayer::makeButtons() {
    const engine::Size v = getContentSize();
    struct Def {
        const char* name;
        const char* text;
        std::function<void()> press;
    };
    const Def defs[] = {
        {"previous-hand", "前局", [this] { previousHand(); }},
        {"previous", "戻る", [this] { previousAction(); }},
        {"play", "再生", [this] { isPlaying() ? pause() : play(); }},
        {"next", "進む", [this] { nextAction(); }},
        {"next-hand", "次局", [this] { nextHand(); }},
        {"close", "閉じる", [this] { close(); }},
    };
    const float gap = (v.width - 6 * kButtonWidth) / 7;
    float x = gap + kButtonWidth / 2;
    for (const Def& d : defs) {
        const bool usable = log_.has_value() || std::string(d.name) == "close";
        if (usable) {
            auto* b = ScreenParts::TextButton::create(d.text, 24, {kButtonWidth, kButtonHeight}, d.press);
            b->setName(d.name);
            b->setPosition(x, kButtonHeight / 2 + 20);
            addChild(b, 10);
            if (std::string(d.name) == "play") playButton_ = b;
        }
        x += kButtonWidth + gap;
    }
}

engine::Node* ReplayLayer::button(const std::string& name) const { return getChildByName(name); }

float ReplayLayer::paceBefore(const Action& action) {
    float seconds = 0.5f;  // a discard, as a computer seat's
    switch (action.kind) {
        case ActionKind::Pass: seconds = 0; break;
        case ActionKind::Draw:
        case ActionKind::ReplacementDraw: seconds = 0.3f; break;
        case ActionKind::Chi:
        case ActionKind::Pon:
        case ActionKind::OpenKan:
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan:
        case ActionKind::Riichi: seconds = 1.0f; break;
        case ActionKind::Tsumo:
        case ActionKind::Ron:
        case ActionKind::ExhaustiveDraw: seconds = 1.5f; break;
        default: break;
    }
    return GameManager::getInstance()->paced(seconds);
}

bool ReplayLayer::goTo(int hand, int step) {
    if (!log_ || hand < 0 || static_cast<std::size_t>(hand) >= log_->hands.size()) return false;
    const ReplayHand& h = log_->hands[static_cast<std::size_t>(hand)];
    if (step < 0 || static_cast<std::size_t>(step) > h.actions.size()) return false;
    // The sticks on the table before the hand's last action: its result shows them, as
    // the match shows the result before it pays the win.
    const bool atEnd = static_cast<std::size_t>(step) == h.actions.size() && step > 0;
    int from = hand == hand_ && step >= step_ ? step_ : 0;
    if (from == 0) {
        if (!replayTo(*model_, *log_, hand, atEnd ? step - 1 : step).empty()) return false;
        from = atEnd ? step - 1 : step;
    }
    for (int k = from; k < step; ++k) {
        if (k == step - 1) sticksBeforeEnd_ = model_->table().thousandStick;
        model_->apply(h.actions[static_cast<std::size_t>(k)]);
    }
    if (atEnd && h.pointsDiffer) {
        // The log's table paid otherwise: its points stand.
        GameManager& table = *GameManager::getInstance();
        for (int seat = 0; seat < 4; ++seat) {
            const auto p = static_cast<Enums::PlayerPosition>(seat);
            table.allScore.at(p).score = h.scores.at(p).score + h.logDeltas.at(p);
        }
        table.allScore.setRank();
    }
    hand_ = hand;
    step_ = step;
    closeResult(false);
    show();
    if (static_cast<std::size_t>(step_) == h.actions.size()) showResult();
    return true;
}

std::string ReplayLayer::nameOf(Enums::PlayerPosition seat) const {
    // The game's own logs name the seats around the bottom one as the table does.
    static const char* const kSeatNames[] = {"あなた", "下家", "対面", "上家"};
    const auto seatIndex = static_cast<std::size_t>(seat) & 3u;
    return log_->names[Enums::Self] == kSeatNames[0] ? kSeatNames[seatIndex] : log_->names[seatIndex];
}

std::string ReplayLayer::describe(const Action& a) const {
    const std::string who = nameOf(a.seat);
    const model::Seat& seat = model_->seat(a.seat);
    switch (a.kind) {
        case ActionKind::Draw:
        case ActionKind::ReplacementDraw:
            return who + (a.kind == ActionKind::Draw ? " ツモ " : " 嶺上 ") + (seat.drawn ? tileName(*seat.drawn) : "");
        case ActionKind::Discard:
        case ActionKind::Riichi:
            return who + (a.kind == ActionKind::Riichi ? " 立直 " : " 打 ") + (seat.river.empty() ? "" : tileName(seat.river.back().pi));
        case ActionKind::Chi: return who + " チー";
        case ActionKind::Pon: return who + " ポン";
        case ActionKind::OpenKan:
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan: return who + " カン";
        case ActionKind::Tsumo: return who + " ツモ和了";
        case ActionKind::Ron: return who + " ロン";
        case ActionKind::ExhaustiveDraw: return "流局";
        case ActionKind::Pass: return who + " 見送り";
        case ActionKind::NextHand: break;
    }
    return "";
}

void ReplayLayer::show() {
    ModelTable::Look look;
    look.open = {true, true, true, true};
    ModelTable::showModel(views_, *model_, look);
    if (caption_ != nullptr) {
        const ReplayHand& h = currentHand();
        std::string text = handName(h) + "  " + std::to_string(step_) + "/" + std::to_string(h.actions.size());
        if (step_ > 0) text += "  " + describe(h.actions[static_cast<std::size_t>(step_ - 1)]);
        caption_->setString(text);
    }
}

void ReplayLayer::showResult() {
    const auto& end = model_->handEnd();
    if (!end) return;
    const auto closed = [this] { closeResult(true); };
    engine::Node* screen = nullptr;
    if (end->win) {
        ResultWinContext context;
        context.known = true;
        context.isTsumo = end->tsumo;
        context.from = end->from;
        context.played = false;
        if (log_->names[Enums::Self] != "あなた") context.names = log_->names;
        // A second winner on the same discard is paid its hand and the honba: the first
        // took the sticks.
        const bool first = winShown_ == 0 || static_cast<std::size_t>(winShown_) > end->moreWins.size();
        const Structs::PlayerData& winner = first ? end->winner : end->moreWins[static_cast<std::size_t>(winShown_ - 1)].winner;
        GameManager& table = *GameManager::getInstance();
        const int paid = table.thousandStick;
        table.thousandStick = first ? sticksBeforeEnd_ : 0;
        screen = ResultLayer::create(winner, closed, context);
        table.thousandStick = paid;
        if (screen != nullptr && currentHand().pointsDiffer) notePoints(winner.position);
    } else {
        screen = ScoreLayer::create(end->payments, closed);
        if (screen != nullptr && currentHand().pointsDiffer) notePoints(Enums::Self);
    }
    if (screen == nullptr) return;
    result_ = screen;
    screen->setName("result");
    const engine::Size v = getContentSize();
    screen->setPosition(v.width / 2, v.height / 2);
    addChild(screen, kResultLevel);
}

void ReplayLayer::notePoints(Enums::PlayerPosition seat) {
    const ReplayHand& h = currentHand();
    std::string text = "この牌譜の点数は当卓の計算と異なります";
    const std::string& winText = h.logWinTexts[static_cast<std::size_t>(seat) & 3u];
    if (!winText.empty()) text += "\n牌譜: " + nameOf(seat) + " " + winText;
    std::string changes;
    for (Enums::PlayerPosition p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        const int d = h.logDeltas.at(p);
        changes += (changes.empty() ? "" : "  ") + nameOf(p) + " " + (d > 0 ? "+" : "") + Common::getIntForStringWithComma(d);
    }
    text += "\n" + changes;
    const engine::Size v = getContentSize();
    engine::Label* note = boxedLabel(text, {v.width - 60, 90});
    note->setTextColor({255, 226, 150, 255});
    note->setName("points-note");
    // Between the result's plate and the replay's buttons.
    auto* plate = engine::ColorLayer::create({0, 0, 0, 210}, v.width - 40, 100);
    plate->setPosition(20, kButtonHeight + 20 + 24);
    note->setPosition((v.width - 40) / 2, 50);
    plate->addChild(note);
    if (pointsNote_ != nullptr) pointsNote_->getParent()->removeFromParent();
    addChild(plate, kResultLevel + 1);
    pointsNote_ = note;
}

void ReplayLayer::showStandings() {
    LastResultShowing showing;
    showing.played = false;
    if (log_->names[Enums::Self] != "あなた") showing.names = log_->names;
    LastResultLayer* standings = LastResultLayer::create([this] { closeResult(true); }, {}, showing);
    standings->setName("standings");
    result_ = standings;
    addChild(standings, kResultLevel);
}

void ReplayLayer::closeResult(bool goOn) {
    if (pointsNote_ != nullptr) pointsNote_->getParent()->removeFromParent();
    pointsNote_ = nullptr;
    const bool standingsClosed = dynamic_cast<LastResultLayer*>(result_) != nullptr;
    if (result_ != nullptr) {
        engine::Node* screen = result_;
        result_ = nullptr;
        if (auto* r = dynamic_cast<ResultLayer*>(screen)) {
            // From its own next button it is closing already, and takes itself away.
            if (!goOn) {
                r->closeCallback = nullptr;
                r->close();
            }
        } else if (auto* last = dynamic_cast<LastResultLayer*>(screen)) {
            // From its own button it has taken itself away already.
            last->closeCallback = nullptr;
            if (!goOn) last->removeFromParent();
        } else {
            screen->removeFromParent();
        }
    }
    if (!goOn) {
        winShown_ = 0;
        return;
    }
    // The next winner on the same discard, if any.
    const auto& end = model_->handEnd();
    if (!standingsClosed && end && end->win && static_cast<std::size_t>(winShown_) < end->moreWins.size()) {
        ++winShown_;
        engine::App::shared().afterDispatch([ref = this->ref()] {
            if (auto* self = static_cast<ReplayLayer*>(ref.get())) self->showResult();
        });
        return;
    }
    winShown_ = 0;
    if (standingsClosed) {
        pause();
        return;
    }
    // The result's next button: on to the next hand, playing on if it was.
    if (static_cast<std::size_t>(hand_) + 1 < log_->hands.size()) {
        engine::App::shared().afterDispatch([ref = this->ref()] {
            if (auto* self = static_cast<ReplayLayer*>(ref.get())) {
                self->goTo(self->hand_ + 1, 0);
                if (self->playing_) self->scheduleNext();
            }
        });
    } else {
        // After the last hand, the final standings as the match shows them.
        engine::App::shared().afterDispatch([ref = this->ref()] {
            if (auto* self = static_cast<ReplayLayer*>(ref.get())) self->showStandings();
        });
    }
}

void ReplayLayer::nextAction() {
    if (!log_) return;
    const ReplayHand& h = currentHand();
    if (static_cast<std::size_t>(step_) >= h.actions.size()) {
        nextHand();
        return;
    }
    int step = step_ + 1;
    while (static_cast<std::size_t>(step) < h.actions.size() && h.actions[static_cast<std::size_t>(step - 1)].kind == ActionKind::Pass) ++step;
    goTo(hand_, step);
}

void ReplayLayer::previousAction() {
    if (!log_) return;
    if (step_ == 0) {
        if (hand_ > 0) goTo(hand_ - 1, static_cast<int>(log_->hands[static_cast<std::size_t>(hand_ - 1)].actions.size()) - 1);
        return;
    }
    int step = step_ - 1;
    const ReplayHand& h = currentHand();
    while (step > 0 && h.actions[static_cast<std::size_t>(step - 1)].kind == ActionKind::Pass) --step;
    goTo(hand_, step);
}

void ReplayLayer::nextHand() {
    if (log_ && static_cast<std::size_t>(hand_) + 1 < log_->hands.size()) goTo(hand_ + 1, 0);
}

void ReplayLayer::previousHand() {
    if (!log_) return;
    goTo(step_ == 0 && hand_ > 0 ? hand_ - 1 : hand_, 0);
}

void ReplayLayer::play() {
    if (!log_ || playing_) return;
    playing_ = true;
    if (auto* label = playButton_ != nullptr && !playButton_->getChildren().empty()
                          ? dynamic_cast<engine::Label*>(playButton_->getChildren().front())
                          : nullptr) {
        label->setString("停止");
    }
    scheduleNext();
}

void ReplayLayer::pause() {
    playing_ = false;
    stopActionByTag(kPlayTag);
    if (auto* label = playButton_ != nullptr && !playButton_->getChildren().empty()
                          ? dynamic_cast<engine::Label*>(playButton_->getChildren().front())
                          : nullptr) {
        label->setString("再生");
    }
}

void ReplayLayer::scheduleNext() {
    stopActionByTag(kPlayTag);
    if (!playing_ || result_ != nullptr) return;
    const ReplayHand& h = currentHand();
    if (static_cast<std::size_t>(step_) >= h.actions.size()) return;  // the result is up
    const float seconds = paceBefore(h.actions[static_cast<std::size_t>(step_)]);
    engine::ActionPtr next = Common::delayCallFunc(
        [this] {
            const ReplayHand& now = currentHand();
            int step = step_ + 1;
            // Passes show nothing: the next action that does follows at once.
            while (static_cast<std::size_t>(step) < now.actions.size() &&
                   now.actions[static_cast<std::size_t>(step - 1)].kind == ActionKind::Pass) {
                ++step;
            }
            goTo(hand_, step);
            scheduleNext();
        },
        seconds);
    next->setTag(kPlayTag);
    run(next);
}

void ReplayLayer::close() {
    if (closed_) return;
    closed_ = true;
    pause();
    *GameManager::getInstance() = savedTable_;
    auto callback = std::move(closeCallback);
    removeFromParent();
    if (callback) callback();
}
