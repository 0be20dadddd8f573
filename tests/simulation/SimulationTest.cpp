#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <map>
#include <regex>

#include "engine/App.h"
#include "shell/StartUp.h"
#include "engine/Texture.h"
#include "engine/layer/EngineFixture.h"
#include "match/Game.h"
#include "match/MatchLogCheck.h"
#include "model/MatchSave.h"
#include "table_state/GameManager.h"
#include "records/Structs.h"
#include "seat/PlayStats.h"
#include "services/Files.h"
#include "services/Json.h"
#include "services/Random.h"
#include "services/SettingsStore.h"
#include "simulation/Simulation.h"
#include "support/TestSupport.h"

namespace {

class Simulation : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
        app().setDrawingEnabled(false);
    }
    void TearDown() override {
        app().setDrawingEnabled(true);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }
};

/// The play statistics read from a log agree with the log's replay.
void expectStatisticsAgree(const std::string& json, const LogCheck& check) {
    const auto figures = PlayStats::readMatch(json);
    ASSERT_TRUE(figures.has_value());
    std::string error;
    const auto names = services::parseJson(json, &error)->get("name").get<picojson::array>();
    const int human = static_cast<int>(std::find_if(names.begin(), names.end(), [](const picojson::value& n) {
                                           return n.get<std::string>() == "あなた";
                                       }) - names.begin());
    int wins = 0, dealIns = 0, riichi = 0, draws = 0;
    for (const ReadHand& h : check.hands) {
        wins += h.win && h.winner == human;
        dealIns += h.win && h.from == human && h.winner != human;
        riichi += h.riichiBy[human];
        draws += !h.win;
    }
    EXPECT_EQ(figures->hands, static_cast<int>(check.hands.size()));
    EXPECT_EQ(figures->wins, wins);
    EXPECT_EQ(figures->dealIns, dealIns);
    EXPECT_EQ(figures->riichi, riichi);
    EXPECT_EQ(figures->draws, draws);
    const ReadHand& last = check.hands.back();
    EXPECT_EQ(figures->finalPoints, last.scores[human] + last.deltas[human] - (last.riichiBy[human] ? 1000 : 0));
}

TEST_F(Simulation, SeededWholeMatchesKeepEveryInvariant) {
    simulation::Options options;
    options.matches = 40;
    options.seed = 20261223;
    const simulation::Summary summary = simulation::run(options);
    EXPECT_EQ(summary.failure, "");
    EXPECT_EQ(summary.matches, 40);
    EXPECT_GT(summary.hands, summary.matches) << "a match lasts one hand only when a seat falls to 0 in it";
    EXPECT_EQ(summary.hands, summary.tsumo + summary.ron + summary.draws);
    long long points = 0;
    for (long long p : summary.finalPoints) points += p;
    // What stays on the table as riichi sticks at the end is lost to the standings.
    EXPECT_LE(points, 40LL * 100000);
}

// The play records of a hand (its count, the human's calls and yaku) go to the settings
// file together: at most two syncs per hand, the final standings' records included.
TEST_F(Simulation, TheRecordsOfAHandCostAtMostTwoSyncs) {
    services::SettingsStore& store = services::SettingsStore::shared();
    store.getInteger("total_point");  // opened (and made) before the count starts
    const std::uint64_t before = services::SettingsStore::syncCount();
    const int played = store.getInteger("history_key_play_count");
    simulation::Options options;
    options.matches = 12;
    options.seed = 314;
    const simulation::Summary summary = simulation::run(options);
    ASSERT_EQ(summary.failure, "");
    const std::uint64_t syncs = services::SettingsStore::syncCount() - before;
    EXPECT_EQ(store.getInteger("history_key_play_count"), played + 12);
    EXPECT_EQ(store.waitingCount(), 0u);
    EXPECT_GE(syncs, static_cast<std::uint64_t>(summary.hands));
    EXPECT_LE(syncs, 2u * static_cast<std::uint64_t>(summary.hands)) << summary.hands << " hands";
}

TEST_F(Simulation, AViewsRunAndARulesOnlyRunOfASeedWriteTheSameLogs) {
    // The same policies answer the same questions in the same order, through the views'
    // touches and timers or through the model alone; at either level, the human's seat
    // played by its autoplayer through the touches and buttons.
    struct Case {
        SeatLevel::Level level;
        int matches;
        std::uint32_t seed;
    };
    for (const Case& c : {Case{SeatLevel::Level::Easy, 20, 7}, Case{SeatLevel::Level::Strong, 8, 11}}) {
        SCOPED_TRACE(SeatLevel::logName(c.level));
        testing_support::TempDir views, rules;
        simulation::Options options;
        options.matches = c.matches;
        options.seed = c.seed;
        options.cpuLevel = c.level;
        options.logFolder = views.path();
        const simulation::Summary viewed = simulation::run(options);
        ASSERT_EQ(viewed.failure, "");
        options.logFolder = rules.path();
        const simulation::Summary ruled = simulation::runRulesOnly(options);
        ASSERT_EQ(ruled.failure, "");
        // The summaries agree but for the speed line, which comes after the counts.
        auto withoutSpeed = [](const simulation::Summary& s) {
            const std::string text = simulation::format(s);
            return text.substr(0, text.rfind('\n', text.find(" hands per second")));
        };
        EXPECT_EQ(withoutSpeed(viewed), withoutSpeed(ruled));
        const auto a = testing_support::filesIn(views.path());
        auto b = testing_support::filesIn(rules.path());
        ASSERT_EQ(a.size(), static_cast<std::size_t>(c.matches));
        ASSERT_EQ(b.size(), static_cast<std::size_t>(c.matches));
        for (const auto& [name, log] : a) EXPECT_TRUE(b[name] == log) << name << " differs";
    }
}

TEST_F(Simulation, TheSameSeedPlaysTheSameMatches) {
    testing_support::TempDir first, second;
    simulation::Options options;
    options.matches = 2;
    options.seed = 5;
    options.logFolder = first.path();
    const simulation::Summary a = simulation::run(options);
    options.logFolder = second.path();
    const simulation::Summary b = simulation::run(options);
    ASSERT_EQ(a.failure, "");
    EXPECT_EQ(a.hands, b.hands);
    EXPECT_EQ(a.finalPoints, b.finalPoints);
    // Match 2 alone plays as it did second in the run.
    options.matches = 1;
    testing_support::TempDir third;
    options.logFolder = third.path();
    simulation::run(options, 2);
    auto read = [](const std::filesystem::path& folder, std::size_t n) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return n < files.size() ? testing_support::readFile(files[n]) : std::string();
    };
    EXPECT_EQ(read(first.path(), 0), read(second.path(), 0));
    EXPECT_EQ(read(first.path(), 1), read(third.path(), 0));
    EXPECT_FALSE(read(first.path(), 1).empty());
}

TEST_F(Simulation, TheLogsOfSimulatedMatchesReplay) {
    testing_support::TempDir logs;
    simulation::Options options;
    options.matches = 6;
    options.seed = 99;
    options.logFolder = logs.path();
    const simulation::Summary summary = simulation::run(options);
    ASSERT_EQ(summary.failure, "");
    int files = 0, hands = 0, wins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logs.path())) {
        const LogCheck check = checkMatchLog(testing_support::readFile(entry.path()));
        EXPECT_TRUE(check.ok()) << entry.path() << "\n" << check.report();
        ++files;
        hands += static_cast<int>(check.hands.size());
        for (const ReadHand& h : check.hands) wins += h.win;
    }
    EXPECT_EQ(files, 6);
    EXPECT_EQ(hands, summary.hands);
    EXPECT_EQ(wins, summary.tsumo + summary.ron);
}

TEST_F(Simulation, ALogFolderThatCannotBeWrittenStopsTheRunSayingWhy) {
    testing_support::TempDir scratch;
    testing_support::writeFile(scratch.path() / "file", "x");
    simulation::Options options;
    options.matches = 3;
    options.seed = 5;
    options.logFolder = scratch.path() / "file";
    const simulation::Summary summary = simulation::run(options);
    EXPECT_EQ(summary.failure, "");
    EXPECT_EQ(summary.matches, 1) << "no further match is played for logs that cannot be kept";
    EXPECT_NE(summary.logError.find((scratch.path() / "file").string()), std::string::npos) << summary.logError;
}

TEST_F(Simulation, AStopRequestEndsTheRunBetweenSteps) {
    simulation::Options options;
    options.matches = 3;
    options.seed = 5;
    int asked = 0;
    options.stopRequested = [&asked] { return ++asked > 50; };
    const simulation::Summary summary = simulation::run(options);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.matches, 0);
    EXPECT_EQ(summary.frames, 50u);
    EXPECT_EQ(summary.failure, "");
}

TEST_F(Simulation, MissingTilePicturesStopNeitherTheMatchNorItsRules) {
    // A hand face and a computer seat's back are gone from the resources.
    testing_support::TempDir copy;
    services::Files& files = services::Files::shared();
    const std::filesystem::path root = files.root();
    std::filesystem::copy(root, copy.path(), std::filesystem::copy_options::recursive);
    for (const char* gone : {"pi/pz1.png", "pi/pz1@2x.png", "pi/cpuPi/left.png", "pi/cpuPi/left@2x.png"}) {
        std::filesystem::remove(copy.path() / gone);
    }
    files.setRoot(copy.path());
    simulation::Options options;
    options.matches = 4;
    options.seed = 1;
    const simulation::Summary summary = simulation::run(options);
    files.setRoot(root);
    EXPECT_EQ(summary.failure, "");
    EXPECT_EQ(summary.matches, 4);
}

TEST_F(Simulation, ABrokenInvariantStopsTheRunNamingItTheMatchAndTheSeed) {
    simulation::Options options;
    options.matches = 3;
    options.seed = 11;
    options.stallSeconds = 0.5f;  // a win shown, or the tenpai display, takes longer
    const simulation::Summary summary = simulation::run(options);
    EXPECT_EQ(summary.failure.rfind("the match stood still for 1 s in state ", 0), 0u) << summary.failure;
    EXPECT_NE(summary.failure.find("(match 1, seed 11)"), std::string::npos) << summary.failure;
    EXPECT_EQ(summary.matches, 0);
    EXPECT_NE(simulation::format(summary).find("broken invariant: the match stood still"), std::string::npos);
}

TEST_F(Simulation, MatchesWithCallsAndRiichiReplayFromTheirLogs) {
    testing_support::TempDir logs;
    simulation::Options options;
    options.matches = 30;
    options.seed = 20261223;
    options.logFolder = logs.path();
    const simulation::Summary summary = simulation::run(options);
    ASSERT_EQ(summary.failure, "");
    // Every call and every riichi that stood, written once, as the log format writes them.
    using namespace Structs::SquealType;
    struct Kind {
        const char* name;
        std::regex pattern;
        int made;
    };
    const Kind kinds[] = {
        {"chi", std::regex(R"("c\d{6}")"), summary.calls[Ti]},
        {"pon", std::regex(R"("\d*p\d+")"), summary.calls[Pon]},
        {"open kan, its discard 0", std::regex(R"("\d*m\d+")"), summary.calls[Minkan]},
        {"concealed kan", std::regex(R"("\d{6}a\d\d")"), summary.calls[Ankan]},
        {"added kan", std::regex(R"("\d*k\d+")"), summary.calls[Chakan]},
        {"riichi discard", std::regex(R"("r\d\d")"), summary.riichi},
    };
    std::map<std::string, int> written;
    for (const auto& entry : std::filesystem::directory_iterator(logs.path())) {
        const std::string json = testing_support::readFile(entry.path());
        const LogCheck check = checkMatchLog(json);
        EXPECT_TRUE(check.ok()) << entry.path() << "\n" << check.report();
        expectStatisticsAgree(json, check);
        for (const Kind& kind : kinds) {
            written[kind.name] += static_cast<int>(
                std::distance(std::sregex_iterator(json.begin(), json.end(), kind.pattern), std::sregex_iterator()));
        }
    }
    for (const Kind& kind : kinds) {
        EXPECT_GT(kind.made, 0) << kind.name;
        EXPECT_EQ(written[kind.name], kind.made) << kind.name;
    }
    EXPECT_GT(summary.yaku.count(Enums::Role::Reach), 0u);
}

}  // namespace

namespace {

/// One match of the views played by the easy autoplayer, its unfinished match kept in
/// `data`: from the start, or taken up from the save there (resume). Stops after `steps`
/// steps when given, as a kill would (the save stays); returns the finished match's log,
/// or "" when it was stopped.
std::string playViews(engine::App& app, const std::filesystem::path& data, bool resume, std::optional<int> steps,
                      const char* shot = nullptr) {
    auto file = std::make_shared<model::MatchSaveFile>(data);
    GameDef def;
    def.logFolder = std::nullopt;
    def.logNote = "seed 5, match 1";
    def.clock = [] { return std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20454); };
    def.save = file;
    def.saveNote = "a views match";
    if (resume) {
        model::DecodedSave decoded = file->load();
        EXPECT_TRUE(decoded.match.has_value()) << decoded.error;
        if (!decoded.match) return "";
        def.resume = std::move(*decoded.match);
    }
    std::string log;
    bool left = false;
    def.leave = [&left] { left = true; };
    def.events.matchEnded = [&log](const MatchLog& finished) { log = finished.toJson(); };
    def.events.actionRefused = [](const model::Action&, const std::string& reason) { ADD_FAILURE() << reason; };
    app.switchScene(Game::createScene(def));
    Game* game = nullptr;
    for (engine::Node* child : app.currentScene()->getChildren()) {
        if (auto* g = dynamic_cast<Game*>(child)) game = g;
    }
    if (game == nullptr) return "";
    // Written where MAHJONG_SHOTS points, for a person to look at: the table as it was taken up.
    if (const char* folder = std::getenv("MAHJONG_SHOTS"); folder != nullptr && shot != nullptr) {
        app.setDrawingEnabled(true);
        app.step(0.0f);
        app.saveScreenshot(std::filesystem::path(folder) / shot);
        app.setDrawingEnabled(false);
    }
    for (int step = 0; !left && step < 20000 && (!steps || step < *steps); ++step) {
        app.step(0.5f);
        simulation::autoplay(*game);
    }
    app.switchScene(engine::Scene::create());
    return left ? log : "";
}

}  // namespace

TEST_F(Simulation, AViewsMatchStoppedAndTakenUpFromItsSaveWritesTheLogOfTheUninterruptedOne) {
    testing_support::TempDir data;
    GameManager::getInstance();  // made before the match's source goes in: making it deals a wall
    std::string uninterrupted;
    {
        services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(simulation::matchSeed(5, 1)));
        Game::resetTable();
        uninterrupted = playViews(app(), data.path(), false, std::nullopt);
    }
    ASSERT_FALSE(uninterrupted.empty());
    EXPECT_FALSE(std::filesystem::exists(data.path() / model::kMatchSaveName)) << "a finished match leaves no save";
    // Stopped once at each point (during the dealer's choice, a turn, a panel, a result),
    // or again and again in one match.
    for (const std::vector<int>& stops : std::vector<std::vector<int>>{{7}, {60}, {150}, {333}, {11, 40, 97, 160}}) {
        SCOPED_TRACE(testing::Message() << "stopped after " << stops.front() << " steps, " << stops.size() << " times");
        std::string log;
        {
            services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(simulation::matchSeed(5, 1)));
            Game::resetTable();
            ASSERT_EQ(playViews(app(), data.path(), false, stops.front()), "");
        }
        for (std::size_t i = 1; i < stops.size(); ++i) {
            services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(99));  // replaced by the save's
            ASSERT_EQ(playViews(app(), data.path(), true, stops[i] - stops[i - 1]), "");
        }
        services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(99));
        const std::string shot = "taken-up-after-" + std::to_string(stops.back()) + ".png";
        log = playViews(app(), data.path(), true, std::nullopt, shot.c_str());
        EXPECT_TRUE(log == uninterrupted) << "the logs differ";
        EXPECT_FALSE(std::filesystem::exists(data.path() / model::kMatchSaveName));
    }
}

TEST_F(Simulation, TheArenaThroughTheViewsGivesTheFiguresOfTheArenaOnTheRules) {
    simulation::ArenaOptions options;
    options.policies = {"strong", "easy", "easy", "strong"};
    options.deals = 3;
    options.seed = 2027;
    const simulation::ArenaResult ruled = simulation::runArena(options);
    ASSERT_EQ(ruled.failure, "");
    options.playMatch = simulation::playArenaMatchWithViews;
    const simulation::ArenaResult viewed = simulation::runArena(options);
    ASSERT_EQ(viewed.failure, "");
    EXPECT_EQ(viewed.matches, 12);
    EXPECT_EQ(viewed.hands, ruled.hands);
    ASSERT_EQ(viewed.policies.size(), ruled.policies.size());
    for (std::size_t i = 0; i < ruled.policies.size(); ++i) {
        const simulation::PolicyFigures& a = viewed.policies[i];
        const simulation::PolicyFigures& b = ruled.policies[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.ranks, b.ranks);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ((std::array<int, 6>{a.hands, a.wins, a.dealIns, a.riichi, a.callHands, a.draws}),
                  (std::array<int, 6>{b.hands, b.wins, b.dealIns, b.riichi, b.callHands, b.draws}));
        EXPECT_EQ(a.winPoints, b.winPoints);
        // Fewer questions: in riichi the views discard the drawn tile by themselves.
        EXPECT_LE(a.decisions, b.decisions);
    }
}

