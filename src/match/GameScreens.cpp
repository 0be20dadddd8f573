#include "match/GameScreens.h"

#include "engine/Panels.h"
#include "match/ReplayLayer.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/RyuKyokuLayer.h"
#include "screens/ScoreLayer.h"

namespace {

constexpr int kReplayLevel = 10;  // a replay opened from the final standings lies over them

class GameScreens final : public MatchScreens {
public:
    explicit GameScreens(std::function<std::filesystem::path()> logPath) : logPath_(std::move(logPath)) {}

    engine::Node* createResult(const Structs::PlayerData& winner, std::function<void()> closed) override {
        return ResultLayer::create(winner, std::move(closed));
    }
    engine::Node* createWinResult(const Structs::PlayerData& winner, bool tsumo, Enums::PlayerPosition from,
                                  int reachSticks, std::function<void()> closed) override {
        return ResultLayer::create(winner, std::move(closed), {true, tsumo, from, reachSticks});
    }
    engine::Node* createScoreChange(const Structs::ScoreFluctuation& change, std::function<void()> closed) override {
        return ScoreLayer::create(change, std::move(closed));
    }
    engine::Node* createDrawBanner(std::function<void()> faded) override {
        RyuKyokuLayer* banner = RyuKyokuLayer::create(false);
        banner->startFade(std::move(faded));  // runs once the banner is in the scene
        return banner;
    }
    engine::Node* createFinalStandings(std::function<void()> closed) override {
        LastResultLayer* standings = LastResultLayer::create(std::move(closed), logPath_ ? logPath_() : std::filesystem::path());
        // The match just played replays over its standings, which it goes back to.
        standings->openReplay = [ref = standings->ref()](const std::filesystem::path& log) {
            engine::Node* at = ref.get();
            while (at != nullptr && dynamic_cast<engine::Scene*>(at) == nullptr) at = at->getParent();
            if (auto* scene = dynamic_cast<engine::Scene*>(at)) {
                scene->panels().push(ReplayLayer::open(log), kReplayLevel, engine::Veil::Clear);
            }
        };
        return standings;
    }
    engine::Node* createHeader() override { return nullptr; }
    engine::Node* createRoleList(std::function<void()>) override { return nullptr; }

private:
    std::function<std::filesystem::path()> logPath_;
};

}  // namespace

std::unique_ptr<MatchScreens> makeGameScreens(std::function<std::filesystem::path()> logPath) {
    return std::make_unique<GameScreens>(std::move(logPath));
}
