#include "screens/LastResultLayer.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "engine/App.h"
#include "engine/Label.h"
#include "host/GATrackingManager.h"
#include "host/NativeManager.h"
#include "records/Common.h"
#include "screens/HistoryManager.h"
#include "screens/ScreenParts.h"
#include "services/Log.h"
#include "services/SettingsStore.h"
#include "table_state/GameManager.h"

using services::format;

namespace {

// A path broken at its separators into lines of at most width characters, so that a
// long folder name wraps where a reader expects it to.
std::string wrapPath(const std::string& path, size_t width) {
    std::string out;
    std::string line;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start + 1);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!line.empty() && line.size() + part.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += part;
        start = end;
    }
    return out + line;
}

constexpr float kPlateTop = 110;   // from the top of the screen
constexpr int kStartPoints = 25000;  // every seat's points when the match began

}  // namespace

LastResultLayer* LastResultLayer::create(std::function<void()> closeCallback, std::filesystem::path logPath,
                                         LastResultShowing showing) {
    auto* layer = engine::makeNode<LastResultLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->logPath_ = std::move(logPath);
    layer->showing_ = std::move(showing);
    layer->build();
    return layer;
}

void LastResultLayer::build() {
    const engine::Size v = engine::App::shared().visibleSize();
    ScreenParts::makeModal(this);

    plate_ = getResultSprite();
    float plateBottom = v.height - kPlateTop;
    if (plate_ != nullptr) {
        const engine::Size p = plate_->getContentSize();
        plate_->setPosition(v.width / 2, v.height - kPlateTop - p.height / 2);
        addChild(plate_, 1);
        plateBottom = v.height - kPlateTop - p.height;
    }
    standings_ = makeStandings();
    const engine::Size t = standings_->getContentSize();
    standings_->setPosition((v.width - t.width) / 2, plateBottom - 16 - t.height);
    addChild(standings_, 1);
    plateBottom -= 16 + t.height;

    engine::Node* title = nullptr;
    if (!showing_.played) {
        auto* close = ScreenParts::TextButton::create("閉じる", 30, {200, 64}, [this] { leave(); });
        close->setName("title");
        close->setPosition(v.width / 2, plateBottom - 30 - 32);
        addChild(close, 1);
        titleButton_ = close;
        return;  // a replay: no banner, ranking or tracking
    }
    if (engine::Button* button = engine::Button::create("btn_move_title_off.png", "btn_move_title_on.png")) {
        title = button;
        button->addTouchEventListener([this](engine::Button*, engine::TouchPhase phase) {
            if (phase == engine::TouchPhase::Ended) leave();  // no sound for this button
        });
        title->setName("title");
        title->setPosition(v.width / 2, plateBottom - 30 - title->getContentSize().height);
        addChild(title, 1);
    }
    titleButton_ = title;

    if (!logPath_.empty()) {
        const float above = title != nullptr ? title->getPositionY() - title->getContentSize().height / 2 : plateBottom;
        const float y = above - 60;
        logButton_ = ScreenParts::TextButton::create("牌譜", 30, {200, 64}, [this] { showLogNote(); });
        logButton_->setName("log");
        logButton_->setPosition(v.width / 2, y);
        addChild(logButton_, 1);
    }

    GATrackingManager::sendScreen("LastResultView");
    NativeManager::showRectangleBanner();
    NativeManager::sendRanking();
    NativeManager::getRanking();
}

engine::Sprite* LastResultLayer::getResultSprite() {
    const Structs::PlayerScore self = GameManager::getInstance()->allScore.self;
    if (showing_.played) record(self.rank, self.score);

    engine::Sprite* plate = engine::Sprite::create("final_result.png");
    if (plate == nullptr) return nullptr;
    const engine::Size p = plate->getContentSize();
    engine::Sprite* icon = ScreenParts::picture(plate, format("icon_rank%d.png", self.rank), {p.width / 2, 0});
    float iconBottom = p.height - 75;
    if (icon != nullptr) {
        const engine::Size i = icon->getContentSize();
        icon->setPosition(p.width / 2, p.height - 75 - i.height / 2);
        iconBottom = p.height - 75 - i.height;
    }
    const std::string text = format("%s点", Common::getIntForStringWithComma(self.score).c_str());
    engine::Label* points = ScreenParts::label(text, 48);
    points->setPosition(p.width / 2, iconBottom - 15 - points->getContentSize().height / 2);
    plate->addChild(points);
    return plate;
}

engine::Node* LastResultLayer::makeStandings() {
    constexpr float kWidth = 560, kRow = 56;
    Structs::AllScore all = GameManager::getInstance()->allScore;
    all.setRank();
    std::array<Enums::PlayerPosition, 4> seats = {Enums::Self, Enums::Right, Enums::Front, Enums::Left};
    std::stable_sort(seats.begin(), seats.end(),
                     [&](Enums::PlayerPosition a, Enums::PlayerPosition b) { return all.at(a).rank < all.at(b).rank; });
    auto* table = engine::ColorLayer::create({0, 0, 0, 150}, kWidth, 4 * kRow);
    table->setName("standings");
    for (size_t i = 0; i < seats.size(); ++i) {
        const Enums::PlayerPosition seat = seats[i];
        const Structs::PlayerScore& standing = all.at(seat);
        const bool human = seat == Enums::Self;
        const float y = (3 - static_cast<float>(i)) * kRow;
        engine::Node* row = human ? static_cast<engine::Node*>(engine::ColorLayer::create({150, 40, 45, 230}, kWidth, kRow))
                                  : engine::Node::create();
        row->setContentSize({kWidth, kRow});
        row->setPosition(0, y);
        row->setName(format("seat-%d", static_cast<int>(seat)));
        table->addChild(row);
        const engine::Color4B text = human ? engine::Color4B{255, 226, 150, 255} : engine::Color4B{255, 255, 255, 255};
        const auto put = [&](const std::string& s, float x, float anchorX, float size = 28) {
            engine::Label* label = ScreenParts::label(s, size, text);
            label->setAnchorPoint({anchorX, 0.5f});
            label->setPosition(x, kRow / 2);
            row->addChild(label);
        };
        const int change = standing.score - kStartPoints;
        put(format("%d位", standing.rank), 20, 0);
        const std::string& name = showing_.names[static_cast<std::size_t>(seat)];
        put(name.empty() ? Common::getPlayerName(seat) : name, 110, 0);
        put(format("%s点", Common::getIntForStringWithComma(standing.score).c_str()), 400, 1);
        put((change > 0 ? "+" : "") + Common::getIntForStringWithComma(change), kWidth - 20, 1, 24);
    }
    return table;
}

void LastResultLayer::record(int rank, int score) {
    // Once per match, however often the plate is built.
    if (recorded_) return;
    recorded_ = true;
    services::SettingsStore::Batch batch(HistoryManager::store());  // the match's records together
    HistoryManager::saveHistoryData(rank, score);
    GATrackingManager::sendRankEvent(rank);
    HistoryManager::addTotalPoint(score);
}

void LastResultLayer::leave() {
    if (left_) return;  // a second press (or a press in the same frame) does nothing
    left_ = true;
    if (!showing_.played) {
        // A replay keeps its table as it is; its own screen puts the table back.
        auto callback = std::move(closeCallback);
        removeFromParent();
        if (callback) callback();
        return;
    }
    if (closeCallback) closeCallback();
    GameManager* table = GameManager::getInstance();
    table->initializeStackPi();
    table->initializePointStick();
    table->initializeStage();
    table->resetSquealEnable();
    NativeManager::show50Banner();
    removeFromParent();
}

void LastResultLayer::showLogNote() {
    if (logNote_ != nullptr) return;
    const engine::Size v = engine::App::shared().visibleSize();
    std::error_code error;
    const bool there = std::filesystem::is_regular_file(logPath_, error);

    auto* note = engine::ColorLayer::create({0, 0, 0, 200}, v.width - 40, 190);
    note->setPosition(20, logButton_->getPositionY() - 32 - 20 - 190);
    addChild(note, 1);
    logNote_ = note;

    const float w = v.width - 40;
    engine::Label* head = ScreenParts::label(there ? "牌譜はここに保存されています" : "牌譜が見つかりません", 24);
    head->setPosition(w / 2, 190 - 12 - head->getContentSize().height / 2);
    note->addChild(head);
    if (there && openReplay) {
        auto* replay = ScreenParts::TextButton::create("再生", 22, {96, 44}, [this] {
            if (openReplay) openReplay(logPath_);
        });
        replay->setName("replay");
        replay->setPosition(w - 10 - 48, head->getPositionY());
        note->addChild(replay);
    }

    engine::Label* where = ScreenParts::label(wrapPath(logPath_.string(), 44), 20, {255, 236, 160, 255});
    where->setPosition(w / 2, 190 / 2.0f + 4);
    note->addChild(where);

    engine::Label* hint =
        ScreenParts::label("tenhou.net/6 形式: その形式の牌譜ビューアや検討ツールで開けます", 19, {200, 200, 200, 255});
    hint->setPosition(w / 2, 12 + hint->getContentSize().height / 2);
    note->addChild(hint);
}
