#include "match/GameScreens.h"

#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/RyuKyokuLayer.h"
#include "screens/ScoreLayer.h"

namespace {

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
        return LastResultLayer::create(std::move(closed), logPath_ ? logPath_() : std::filesystem::path());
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
