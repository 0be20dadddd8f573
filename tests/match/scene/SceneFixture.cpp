#include "SceneFixture.h"

#include <algorithm>
#include <random>

#include "seat/PlayerManager.h"

namespace scene_testing {

namespace {

// The red flag counts too, so a red five is not taken for a plain one of the same order.
bool sameTile(const Structs::PiData& a, const Structs::PiData& b) { return a.order == b.order && a.isRed == b.isRed; }

// Searches depth first and returns the first button of that name, or null. Visibility is not
// looked at, so a hidden button is found as well.
engine::Button* findButton(engine::Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (auto* b = dynamic_cast<engine::Button*>(root); b && b->getName() == name) return b;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Button* found = findButton(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// All named tiles are taken out of the set before any gap is filled, so a filler can never use up
// a tile that a later hand, draw or dora asks for.
void SceneTest::stackWall(const std::string& front, const std::string& right, const std::string& left,
                          const std::string& self, const std::string& drawn, const std::string& dora) {
    std::vector<Structs::PiData> rest = Common::getAllPi();
    // The fixed seed gives the same fillers on each run with one standard library; scenes that
    // leave hands empty depend on that.
    std::mt19937 shuffle(7);
    std::shuffle(rest.begin(), rest.end(), shuffle);
    auto take = [&](const Structs::PiData& tile) {
        auto it = std::find_if(rest.begin(), rest.end(), [&](const Structs::PiData& t) { return sameTile(t, tile); });
        EXPECT_NE(it, rest.end()) << "a fifth " << HandNotation::name(tile);
        if (it != rest.end()) rest.erase(it);
    };
    std::vector<std::vector<Structs::PiData>> hands;
    // This order has to match the order in which the hands are dealt from the wall.
    for (const std::string* hand : {&front, &right, &left, &self}) {
        hands.push_back(hand->empty() ? std::vector<Structs::PiData>{} : tiles(*hand));
        for (const auto& t : hands.back()) take(t);
    }
    const std::vector<Structs::PiData> draws = drawn.empty() ? std::vector<Structs::PiData>{} : tiles(drawn);
    for (const auto& t : draws) take(t);
    GameManager* table = GameManager::getInstance();
    table->doraList.clear();
    table->uraDoraList.clear();
    table->rinshanList.clear();
    if (!dora.empty()) {
        for (const auto& t : tiles(dora)) {
            take(t);
            table->doraList.push_back(t);
        }
    }
    auto fromRest = [&] {
        const Structs::PiData t = rest.back();
        rest.pop_back();
        return t;
    };
    while (table->doraList.size() < 5) table->doraList.push_back(fromRest());
    while (table->uraDoraList.size() < 5) table->uraDoraList.push_back(fromRest());
    while (table->rinshanList.size() < 4) table->rinshanList.push_back(fromRest());
    table->rinshanCount = 0;

    std::vector<Structs::PiData> wall;
    // Short hands are filled to 13, so the first scripted draw lies at index 52. A longer hand is
    // not cut and would shift all that follows.
    for (auto& hand : hands) {
        while (hand.size() < 13) hand.push_back(fromRest());
        wall.insert(wall.end(), hand.begin(), hand.end());
    }
    wall.insert(wall.end(), draws.begin(), draws.end());
    wall.insert(wall.end(), rest.begin(), rest.end());
    table->stackPiList = wall;
}

void SceneTest::start(std::uint32_t dealerDraw) {
    services::setRandomSource(std::make_unique<ScriptedRandom>(std::deque<std::uint32_t>{dealerDraw}));
    def.logFolder = logFolder;
    def.leave = [this] { hasLeft = true; };
    def.events.stateChanged = [this](int from, int to) { states.emplace_back(from, to); };
    def.events.won = [this](const LogWin& w) { wins.push_back(w); };
    def.events.drawnOut = [this](const Structs::ScoreFluctuation& f) { drawnOut.push_back(f); };
    def.events.matchEnded = [this](const MatchLog&) { ++matchesEnded; };
    def.events.actionRefused = [this](const model::Action& a, const std::string& reason) {
        refused.push_back(std::string(model::nameOf(a.kind)) + ": " + reason);
    };
    engine::Scene* s = Game::createScene(def);
    app().switchScene(s);
    scene = s;
    for (engine::Node* child : s->getChildren()) {
        if (auto* g = dynamic_cast<Game*>(child)) game = g;
    }
    ASSERT_NE(game, nullptr);
    // The dealer selection takes 1.0 s; the dealer draws in the frame that ends it.
    run(1.0f, 0.1f);
    run(0.0f);
    frame(1.0f / 60.0f);
}

void SceneTest::run(float seconds, float frameSeconds) {
    // The last frame is shortened to fit: 0.12 s runs as 0.05, 0.05 and 0.02. The small margin
    // keeps rounding errors in the sum from adding a tiny extra frame.
    for (float t = 0; t < seconds - 1e-4f; t += frameSeconds) frame(std::min(frameSeconds, seconds - t));
}

bool SceneTest::runUntil(const std::function<bool()>& pred, float limit) {
    for (float t = 0; t < limit; t += 0.05f) {
        if (pred()) return true;
        frame(0.05f);
    }
    return pred();
}

void SceneTest::tapTile(int index) {
    PiLayer& self = seat(Enums::Self);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(self.piSpriteList.size()));
    PiSprite* tile = self.piSpriteList[static_cast<std::size_t>(index)];
    app().tap(self.nodeToWorld(tile->getPosition()));
}

// The result is used as an index into the sprites by tapTile, so tile list and sprite list must
// have the same order. A -1 fails there.
int SceneTest::indexOf(const std::string& text) const {
    const Structs::PiData want = tiles(text).front();
    const auto& hand = game->seat(Enums::Self)->data.piList;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (sameTile(hand[i], want)) return static_cast<int>(i);
    }
    return -1;
}

void SceneTest::setHand(Enums::PlayerPosition p, const std::string& hand) {
    editSeat(p, [&](model::Seat& s) {
        s.player.piList = tiles(hand);
        s.player.piState = s.player.piList.size() == 14 ? PlayerManager::getPiState(s.player.copyData(), true)
                                                        : Structs::PiStateData{};
    });
}

std::uint32_t SceneTest::dealerDrawFor(Enums::PlayerPosition dealer) {
    switch (dealer) {
        case Enums::Self: return 0;
        case Enums::Left: return 1;
        case Enums::Front: return 2;
        case Enums::Right: return 3;
    }
    return 0;
}

void SceneTest::tapCentre(engine::Node* node) {
    const engine::Size s = node->getContentSize();
    app().tap(node->nodeToWorld({s.width / 2, s.height / 2}));
    // A frame of no length lets the tap take effect without using up time that a later run counts
    // on.
    frame(0.0f);
}

engine::Button* SceneTest::button(const std::string& name) const {
    return findButton(scene->panels().top(), name);
}

bool SceneTest::press(const std::string& name) {
    engine::Button* b = button(name);
    if (b == nullptr) return false;
    const engine::Size s = b->getContentSize();
    app().tap(b->nodeToWorld({s.width / 2, s.height / 2}));
    frame(0.0f);
    return true;
}

}  // namespace scene_testing
