// The saved match: what it keeps gives back the exact table, a file that holds no match
// this game can take up is refused with a reason and kept aside, and the file on disk is
// only ever whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "model/MatchSave.h"
#include "records/Common.h"
#include "seat/EasyPolicy.h"
#include "services/Random.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

namespace fs = std::filesystem;
using model::Action;
using model::MatchModel;
using model::SavedMatch;
using model::Waiting;

/// Everything the table shows and what the match waits for, in one string.
std::string digest(const MatchModel& m) {
    std::ostringstream out;
    const auto tiles = [&out](const std::vector<Structs::PiData>& list) {
        for (const auto& t : list) out << t.order << (t.isRed ? "r" : "") << ',';
        out << ';';
    };
    out << model::nameOf(m.waiting()) << ' ' << m.turn() << ' ' << m.answering() << ' ' << m.handsPlayed() << '|';
    const GameManager& t = m.table();
    out << t.lead << ' ' << t.stageNumber << ' ' << t.hundredStick << ' ' << t.thousandStick << ' ' << t.rinshanCount << '|';
    tiles(t.stackPiList);
    tiles(t.doraList);
    for (int p = 0; p < 4; ++p) {
        const auto seat = static_cast<Enums::PlayerPosition>(p);
        const model::Seat& s = m.seat(seat);
        out << t.allScore.at(seat).score << ' ' << s.player.isReach << s.player.isDoubleReach << s.player.isIppatsu
            << s.player.isFirstTurn << s.furiten << ' ' << s.reachRiverIndex << ':';
        tiles(s.player.piList);
        for (const auto& meld : s.player.squealList) {
            out << meld.squealType << '/' << meld.position << '/';
            tiles(meld.piList);
        }
        for (const auto& r : s.river) out << r.pi.order << (r.pi.isRed ? "r" : "") << (r.isCalled ? "c" : "") << ',';
        out << '|';
    }
    const Structs::TurnOptions turn = m.turnOptions();
    out << turn.canTsumo << turn.kanList.size() << turn.reachThrowIndices.size();
    const Structs::CallOptions call = m.callOptions();
    out << call.canRon << call.squealList.size() << call.tile.order;
    return out.str();
}

/// The action the match waits for, from today's computer policy at every seat.
Action next(const MatchModel& m, EasyPolicy& policy) {
    switch (m.waiting()) {
        case Waiting::Draw: return m.table().stackPiList.empty() ? Action::exhaustiveDraw() : Action::draw(m.turn());
        case Waiting::Turn: {
            const auto options = m.turnOptions();
            return model::actionOf(m.turn(), policy.onTurn(m.view(m.turn()), options), options);
        }
        case Waiting::WinAnswer:
        case Waiting::CallAnswer: {
            const auto options = m.callOptions();
            return model::actionOf(m.answering(), policy.onDiscard(m.view(m.answering()), options), options);
        }
        case Waiting::Replacement: return Action::replacementDraw(m.turn());
        default: return Action::nextHand(GameManager::shuffleDeal());
    }
}

/// A whole seeded match: what its save holds after the last action, and the table's
/// digest after every action (digests[k]: after k actions).
struct Played {
    SavedMatch saved;
    std::vector<std::string> digests;
    std::vector<std::string> randomStates;
};

Played playMatch(std::uint32_t seed) {
    services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(seed));
    Played played;
    played.saved.note = "seed " + std::to_string(seed);
    played.saved.firstDeal = GameManager::shuffleDeal();
    played.saved.firstLead = model::dealerForHumanWind(static_cast<int>(services::random32() & 3u));
    MatchModel m(*GameManager::getInstance());
    m.startMatch(played.saved.firstLead, played.saved.firstDeal);
    EasyPolicy policy;
    played.digests.push_back(digest(m));
    played.randomStates.push_back(services::randomState());
    while (m.waiting() != Waiting::MatchOver) {
        const Action a = next(m, policy);
        EXPECT_EQ(m.apply(a), "");
        played.saved.actions.push_back(a);
        played.digests.push_back(digest(m));
        played.randomStates.push_back(services::randomState());
    }
    played.saved.randomState = played.randomStates.back();
    return played;
}

/// The first k actions of a played match, as its save holds them then.
SavedMatch cut(const Played& played, std::size_t k) {
    SavedMatch saved = played.saved;
    saved.actions.resize(k);
    saved.randomState = played.randomStates[k];
    return saved;
}

TEST(MatchSave, RestoringAtAnyActionGivesTheExactTableAndTheRandomSourceAsItWas) {
    const Played played = playMatch(20261223);
    const std::size_t total = played.saved.actions.size();
    ASSERT_GT(total, 200u);
    for (std::size_t k = 0; k <= total; k += (k < 20 || k + 20 > total) ? 1 : 37) {
        const std::string text = model::encodeSave(cut(played, k));
        const model::DecodedSave decoded = model::decodeSave(text);
        ASSERT_TRUE(decoded.match) << k << ": " << decoded.error;
        EXPECT_EQ(model::encodeSave(*decoded.match), text) << k;
        MatchModel m(*GameManager::getInstance());
        ASSERT_EQ(model::replay(*decoded.match, m), "") << k;
        EXPECT_EQ(digest(m), played.digests[k]) << "after " << k << " actions";
        // The source goes on with the values the uninterrupted match drew next.
        auto source = services::sourceFromState(decoded.match->randomState);
        ASSERT_TRUE(source) << k;
        EXPECT_EQ(source->state(), played.randomStates[k]);
    }
}

/// The save's text with its last line remade to fit what comes before.
std::string resealed(const std::string& text) {
    std::string body = text.substr(0, text.rfind("end "));
    // encodeSave of a match seals its own text; the check is FNV-1a, remade here the same way.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : body) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return body + "end " + hex + "\n";
}

TEST(MatchSave, AFileThatHoldsNoMatchOfOursIsRefusedWithItsReason) {
    const Played played = playMatch(5);
    const std::string good = model::encodeSave(cut(played, 40));
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return resealed(text);
    };
    SavedMatch twice = cut(played, 40);
    twice.firstDeal.tiles[0] = twice.firstDeal.tiles[1];
    struct Case {
        std::string name, text, says;
    };
    const Case cases[] = {
        {"empty", "", "not a saved match"},
        {"garbage", "\x7f" "ELF\x02\x01\x01", "not a saved match"},
        {"another version", replace("saved match 1\n", "saved match 2\n"), "another version of the game (saved match version 2"},
        {"torn mid-action", good.substr(0, good.size() / 2), "ends before its last line"},
        {"torn in the check", good.substr(0, good.size() - 5), "ends before its last line"},
        {"a line renamed", replace("lead ", "leaf "), "lacks the note, the first dealer"},
        {"a byte altered, unsealed", std::string(good).replace(good.find("lead ") + 5, 1, good[good.find("lead ") + 5] == '1' ? "2" : "1"), "check does not match"},
        {"a tile twice in the deal", model::encodeSave(twice), "first deal is not the game's 136 tiles"},
        {"no such action", replace("\nD ", "\nZ "), "is not an action"},
        {"no such seat", replace("\nD ", "\nD 7"), "is not an action"},
        {"no such tile", replace("deal ", "deal 8z"), "first deal"},
    };
    for (const Case& c : cases) {
        const model::DecodedSave decoded = model::decodeSave(c.text);
        EXPECT_FALSE(decoded.match) << c.name;
        EXPECT_NE(decoded.error.find(c.says), std::string::npos) << c.name << ": " << decoded.error;
    }
}

TEST(MatchSave, AHandThatDoesNotReplaySaysWhichActionAndWhy) {
    const Played played = playMatch(5);
    SavedMatch saved = cut(played, 30);
    saved.actions.insert(saved.actions.begin() + 12, Action::tsumo(Enums::Left));
    const model::DecodedSave decoded = model::decodeSave(model::encodeSave(saved));
    ASSERT_TRUE(decoded.match) << decoded.error;
    MatchModel m(*GameManager::getInstance());
    const std::string why = model::replay(*decoded.match, m);
    EXPECT_NE(why.find("its action 13 (a tsumo of seat 3) does not replay"), std::string::npos) << why;
}

TEST(MatchSaveFile, KeepsTheLastActionOnDiskAndRemovesTheFinishedMatch) {
    testing_support::TempDir dir;
    const Played played = playMatch(9);
    const SavedMatch whole = played.saved;
    {
        model::MatchSaveFile file(dir.path() / "data");
        ASSERT_EQ(file.begin(whole.note, whole.firstLead, whole.firstDeal), "");
        for (std::size_t k = 0; k < 50; ++k) ASSERT_EQ(file.add(whole.actions[k], played.randomStates[k + 1]), "");
        EXPECT_EQ(testing_support::readFile(file.path()), model::encodeSave(cut(played, 50)));
    }
    // Taken up again by another process: it goes on appending to what it read.
    model::MatchSaveFile again(dir.path() / "data");
    const model::DecodedSave loaded = again.load();
    ASSERT_TRUE(loaded.match) << loaded.error;
    again.resumeWith(*loaded.match);
    ASSERT_EQ(again.add(whole.actions[50], played.randomStates[51]), "");
    EXPECT_EQ(testing_support::readFile(again.path()), model::encodeSave(cut(played, 51)));
    again.remove();
    // Nothing is left: no save, no temporary file.
    EXPECT_TRUE(fs::is_empty(dir.path() / "data"));
    EXPECT_FALSE(again.load().match);
}

// The player's file: a new match replaces the kept one only with its first action.
TEST(MatchSaveFile, ANewMatchReplacesTheKeptOneOnlyWithItsFirstAction) {
    testing_support::TempDir dir;
    const Played kept = playMatch(9);
    const Played next = playMatch(10);
    const std::string keptText = model::encodeSave(cut(kept, 30));
    testing_support::writeFile(dir.path() / model::kMatchSaveName, keptText);

    model::MatchSaveFile file(dir.path());
    file.keepPreviousUntilFirstAction(true);
    ASSERT_EQ(file.begin(next.saved.note, next.saved.firstLead, next.saved.firstDeal), "");
    EXPECT_EQ(testing_support::readFile(file.path()), keptText);
    ASSERT_EQ(file.add(next.saved.actions[0], next.randomStates[1]), "");
    EXPECT_EQ(testing_support::readFile(file.path()), model::encodeSave(cut(next, 1)));
}

TEST(MatchSaveFile, ABadSaveIsSaidOnceAndKeptAsideUnderAFreeName) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    testing_support::writeFile(data / "match.save.broken-1", "an earlier one");
    testing_support::writeFile(data / "match.save", "riichi-mahjong saved match 99\n");
    // A temporary file of a save killed mid-write, by a process that has ended.
    testing_support::writeFile(data / ".match.save.tmp-999999999", "half");
    model::MatchSaveFile file(data);
    EXPECT_FALSE(fs::exists(data / ".match.save.tmp-999999999"));
    testing::internal::CaptureStderr();
    const model::DecodedSave first = file.load();
    const model::DecodedSave second = file.load();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first.match);
    EXPECT_NE(first.error.find("another version"), std::string::npos) << first.error;
    EXPECT_EQ(second.error, "");  // nothing left to refuse
    EXPECT_NE(said.find("kept as " + (data / "match.save.broken-2").string()), std::string::npos) << said;
    EXPECT_EQ(said.find("mahjong:", 1), std::string::npos) << said;  // said once
    EXPECT_EQ(testing_support::readFile(data / "match.save.broken-1"), "an earlier one");
    EXPECT_EQ(testing_support::readFile(data / "match.save.broken-2"), "riichi-mahjong saved match 99\n");
}

TEST(MatchSaveFile, ALinkInThePlaceOfTheSaveIsNeitherFollowedNorWrittenThrough) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    testing_support::writeFile(dir.path() / "elsewhere", "not ours");
    fs::create_directories(data);
    fs::create_symlink(dir.path() / "elsewhere", data / "match.save");
    fs::create_symlink(dir.path() / "elsewhere", data / (".match.save.tmp-" + std::to_string(::getpid())));
    model::MatchSaveFile file(data);
    testing::internal::CaptureStderr();
    EXPECT_NE(file.load().error.find("a link"), std::string::npos);
    testing::internal::GetCapturedStderr();
    const Played played = playMatch(3);
    EXPECT_EQ(file.begin("n", played.saved.firstLead, played.saved.firstDeal), "");
    EXPECT_EQ(testing_support::readFile(dir.path() / "elsewhere"), "not ours");
    EXPECT_TRUE(fs::is_symlink(data / "match.save.broken-1"));
    EXPECT_FALSE(fs::is_symlink(data / "match.save"));
}

}  // namespace
