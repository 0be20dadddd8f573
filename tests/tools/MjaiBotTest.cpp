// The mjai bot: its answers in process, and whole scripted hands played against the
// executable through a pipe by a small host that refuses every illegal action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "MjaiBot.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "seat/StrongPolicy.h"
#include "services/Json.h"

namespace {

using mahjong_bot::Bot;

picojson::object parse(const std::string& line) {
    std::string error;
    const auto v = services::parseJson(line, &error);
    EXPECT_TRUE(v && v->is<picojson::object>()) << line << ": " << error;
    return v && v->is<picojson::object>() ? v->get<picojson::object>() : picojson::object{};
}

std::string typeOf(const std::string& line) {
    const auto o = parse(line);
    const auto it = o.find("type");
    return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>() : "";
}

/// A string field's text.
std::string text(const std::string& line, const char* key) {
    const auto o = parse(line);
    const auto it = o.find(key);
    return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>() : "";
}

std::string field(const std::string& line, const char* key) {
    const auto o = parse(line);
    const auto it = o.find(key);
    return it == o.end() ? "" : it->second.serialize();
}

/// mjai names of a hand in our notation ("123m" -> "1m","2m","3m").
std::string mjaiList(const std::string& hand) {
    std::string out;
    for (const auto& pi : HandNotation::tiles(hand)) out += (out.empty() ? "\"" : ",\"") + mahjong_bot::tileName(pi) + "\"";
    return out;
}

std::string startKyoku(const std::string& hand, const char* dora = "9s") {
    const std::string hidden = R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"])";
    return R"({"type":"start_kyoku","bakaze":"E","kyoku":1,"honba":0,"kyotaku":0,"oya":0,"dora_marker":")" +
           std::string(dora) + R"(","scores":[25000,25000,25000,25000],"tehais":[[)" + mjaiList(hand) + "]," + hidden +
           "," + hidden + "," + hidden + "]}";
}

/// A bot of the strong level seated at 0 with this hand.
Bot dealt(const std::string& hand) {
    Bot bot(std::make_unique<StrongPolicy>());
    EXPECT_EQ(bot.handle(R"({"type":"start_game","id":0,"names":["a","b","c","d"]})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(startKyoku(hand)), R"({"type":"none"})");
    return bot;
}

TEST(MjaiBot, TileNames) {
    struct Case {
        const char* mjai;
        const char* ours;  ///< "" for no tile
    };
    const Case cases[] = {
        {"1m", "1m"}, {"9p", "9p"}, {"5s", "5s"}, {"5mr", "0m"}, {"5pr", "0p"}, {"5sr", "0s"},
        {"E", "1z"},  {"N", "4z"},  {"P", "5z"},  {"F", "6z"},   {"C", "7z"},
        {"?", ""},    {"0m", ""},   {"4mr", ""},  {"5m ", ""},   {"Z", ""},    {"", ""},
    };
    for (const Case& c : cases) {
        const auto tile = mahjong_bot::parseTile(c.mjai);
        EXPECT_EQ(tile.has_value(), *c.ours != '\0') << c.mjai;
        if (!tile) continue;
        EXPECT_EQ(HandNotation::name(*tile), c.ours) << c.mjai;
        EXPECT_EQ(mahjong_bot::tileName(*tile), c.mjai);
    }
}

TEST(MjaiBot, DiscardsWinsAndCalls) {
    // Its draw: a discard of a tile it holds, the isolated tile with the fewest neighbours.
    Bot bot = dealt("123m456p789s2s8s1z9m");
    const std::string answer = bot.handle(R"({"type":"tsumo","actor":0,"pai":"E"})");
    ASSERT_EQ(typeOf(answer), "dahai") << answer;
    EXPECT_EQ(field(answer, "pai"), "\"9m\"");
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":0,"pai":"9m","tsumogiri":false})"), R"({"type":"none"})");
    EXPECT_EQ(bot.view().hand.size(), 13u);

    // A discard it can do nothing with.
    EXPECT_EQ(bot.handle(R"({"type":"tsumo","actor":1,"pai":"?"})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":1,"pai":"4s","tsumogiri":true})"), R"({"type":"none"})");
    // The dealer's double East is a yaku: the pon is taken (from the opposite seat).
    EXPECT_EQ(bot.handle(R"({"type":"tsumo","actor":2,"pai":"?"})"), R"({"type":"none"})");
    const std::string pon = bot.handle(R"({"type":"dahai","actor":2,"pai":"E","tsumogiri":true})");
    EXPECT_EQ(pon, R"({"type":"pon","actor":0,"target":2,"pai":"E","consumed":["E","E"]})");
    const std::string after = bot.handle(R"({"type":"pon","actor":0,"target":2,"pai":"E","consumed":["E","E"]})");
    ASSERT_EQ(typeOf(after), "dahai") << after;
    EXPECT_EQ(field(after, "tsumogiri"), "false");

    // A complete hand on a discard with a yaku: ron.
    Bot tanyao = dealt("234m456p678s34s55p");
    EXPECT_EQ(tanyao.handle(R"({"type":"tsumo","actor":3,"pai":"?"})"), R"({"type":"none"})");
    EXPECT_EQ(tanyao.handle(R"({"type":"dahai","actor":3,"pai":"5s","tsumogiri":true})"),
              R"({"type":"hora","actor":0,"target":3,"pai":"5s"})");
    // And on its own draw: tsumo.
    Bot drawn = dealt("234m456p678s34s55p");
    EXPECT_EQ(drawn.handle(R"({"type":"tsumo","actor":0,"pai":"2s"})"), R"({"type":"hora","actor":0,"target":0,"pai":"2s"})");
}

TEST(MjaiBot, RiichiThenTheDrawnTile) {
    Bot bot = dealt("123m456p789s23s55z");
    EXPECT_EQ(bot.handle(R"({"type":"tsumo","actor":0,"pai":"E"})"), R"({"type":"reach","actor":0})");
    const std::string declare = bot.handle(R"({"type":"reach","actor":0})");
    ASSERT_EQ(typeOf(declare), "dahai") << declare;
    const std::string tile = field(declare, "pai");
    EXPECT_EQ(tile, "\"E\"");
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":0,"pai":)" + tile + R"(,"tsumogiri":false})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(R"({"type":"reach_accepted","actor":0,"deltas":[-1000,0,0,0],"scores":[24000,25000,25000,25000]})"),
              R"({"type":"none"})");
    EXPECT_EQ(bot.view().seats[0].score, 24000);
    EXPECT_TRUE(bot.view().seats[0].isReach);
    // In riichi: no call, and the drawn tile goes.
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":1,"pai":"P","tsumogiri":true})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(R"({"type":"tsumo","actor":0,"pai":"9m"})"), R"({"type":"dahai","actor":0,"pai":"9m","tsumogiri":true})");
}

TEST(MjaiBot, BadLinesAndIllegalStatesGetAnErrorAndChangeNothing) {
    Bot fresh(std::make_unique<StrongPolicy>());
    EXPECT_NE(fresh.handle(R"({"type":"tsumo","actor":0,"pai":"1m"})").find("before start_game"), std::string::npos);

    Bot bot = dealt("123m456p789s23s1z9m");
    struct Case {
        std::string line;
        const char* names;
    };
    const Case cases[] = {
        {"{\"type\":", "not JSON"},
        {"", "not JSON"},
        {"[1,2]", "JSON object"},
        {R"({"actor":0})", "\"type\""},
        {R"({"type":"shout"})", "unknown event type \"shout\""},
        {R"({"type":"tsumo","actor":7,"pai":"?"})", "\"actor\" must be a whole number 0-3"},
        {R"({"type":"tsumo","actor":0,"pai":"?"})", "must show its tile"},
        {R"({"type":"tsumo","actor":0,"pai":"9x"})", "\"9x\" is not a tile name"},
        {R"({"type":"dahai","actor":0,"pai":"1m","tsumogiri":false})", "outside its turn"},
        {R"({"type":"ankan","actor":0,"consumed":["1m","1m","1m","1m"]})", "outside its turn"},
        {R"({"type":"dahai","actor":1})", "dahai without \"pai\""},
        {R"({"type":"pon","actor":0,"target":1,"pai":"5p","consumed":["5p","5p"]})", "does not hold"},
        {R"({"type":"chi","actor":2,"target":1,"pai":"5p","consumed":["6p","8p"]})", "make no chi"},
        {R"({"type":"kakan","actor":2,"pai":"5p","consumed":["5p","5p","5p"]})", "no pon of 5p"},
        {R"({"type":"start_kyoku","bakaze":"E"})", "without"},
    };
    for (const Case& c : cases) {
        const std::string answer = bot.handle(c.line);
        EXPECT_EQ(typeOf(answer), "error") << c.line;
        EXPECT_NE(text(answer, "message").find(c.names), std::string::npos) << c.line << " -> " << answer;
    }
    EXPECT_EQ(bot.view().hand.size(), 13u) << "nothing taken from the hand";
    // A fifth copy of a tile is refused: this seat holds one 9m and sees three more.
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":1,"pai":"9m","tsumogiri":true})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":2,"pai":"9m","tsumogiri":true})"), R"({"type":"none"})");
    EXPECT_EQ(bot.handle(R"({"type":"dahai","actor":3,"pai":"9m","tsumogiri":true})"), R"({"type":"none"})");
    EXPECT_EQ(typeOf(bot.handle(R"({"type":"tsumo","actor":0,"pai":"9m"})")), "error");
    // And it goes on: the next good draw is answered; a second draw before a discard is not.
    EXPECT_NE(typeOf(bot.handle(R"({"type":"tsumo","actor":0,"pai":"1m"})")), "error");
    EXPECT_NE(text(bot.handle(R"({"type":"tsumo","actor":0,"pai":"2m"})"), "message").find("has not discarded"),
              std::string::npos);
    EXPECT_NE(text(bot.handle(R"({"type":"dahai","actor":0,"pai":"7p","tsumogiri":false})"), "message")
                  .find("does not hold 7p"),
              std::string::npos);
    EXPECT_EQ(bot.view().hand.size(), 14u);
}

// --- Scripted hands through a pipe --------------------------------------------------------

/// The bot executable as a child, spoken to line by line.
class BotProcess {
public:
    explicit BotProcess(const std::string& level) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(MAHJONG_BOT_EXE, MAHJONG_BOT_EXE, "--level", level.c_str(), "--seed", "5", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~BotProcess() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    /// Sends one event and returns the answer line.
    std::string ask(const std::string& line) {
        if (!to_ || !from_) return "";
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, from_)) return "";
        std::string answer(buffer);
        while (!answer.empty() && answer.back() == '\n') answer.pop_back();
        ++answered_;
        return answer;
    }
    int answered() const { return answered_; }

private:
    int pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    int answered_ = 0;
};

/// One hand: the bot at seat 1, the other seats throwing whatever they draw. The host
/// keeps the bot's true hand and checks each answer against it. Returns how the hand ended.
std::string playHand(BotProcess& bot, unsigned seed) {
    std::vector<Structs::PiData> tiles = Common::builtInPi();
    std::shuffle(tiles.begin(), tiles.end(), std::mt19937(seed));
    const int me = 1;
    const auto name = [](const Structs::PiData& pi) { return "\"" + mahjong_bot::tileName(pi) + "\""; };
    const auto list = [&](const std::vector<Structs::PiData>& v) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + name(v[i]);
        return out + "]";
    };
    size_t next = 0;
    std::vector<Structs::PiData> hand(tiles.begin() + 13 * me, tiles.begin() + 13 * me + 13);
    next = 52;
    std::vector<Structs::PiData> rinshan(tiles.begin() + 52, tiles.begin() + 56);
    const Structs::PiData dora = tiles[56];
    next = 66;  // the dead wall is 52..65
    const auto holds = [&](const std::vector<Structs::PiData>& wanted) {
        std::vector<Structs::PiData> left = hand;
        for (const auto& pi : wanted) {
            auto it = std::find_if(left.begin(), left.end(),
                                   [&](const Structs::PiData& h) { return h.order == pi.order && h.isRed == pi.isRed; });
            if (it == left.end()) return false;
            left.erase(it);
        }
        hand = left;
        return true;
    };
    const auto tileOf = [&](const std::string& answer, const char* key) {
        const std::string text = field(answer, key);
        return mahjong_bot::parseTile(text.size() > 2 ? text.substr(1, text.size() - 2) : "");
    };
    const auto consumedOf = [&](const std::string& answer) {
        std::vector<Structs::PiData> out;
        const auto o = parse(answer);
        const auto it = o.find("consumed");
        if (it == o.end() || !it->second.is<picojson::array>()) return out;
        for (const auto& v : it->second.get<picojson::array>())
            if (v.is<std::string>())
                if (auto pi = mahjong_bot::parseTile(v.get<std::string>())) out.push_back(*pi);
        return out;
    };
    const std::string hidden = R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"])";
    EXPECT_EQ(bot.ask(R"({"type":"start_game","id":1,"names":["a","b","c","d"]})"), R"({"type":"none"})");
    EXPECT_EQ(bot.ask(R"({"type":"start_kyoku","bakaze":"E","kyoku":1,"honba":0,"kyotaku":0,"oya":0,"dora_marker":)" +
                      name(dora) + R"(,"scores":[25000,25000,25000,25000],"tehais":[)" + hidden + "," + list(hand) + "," +
                      hidden + "," + hidden + "]}"),
              R"({"type":"none"})");
    bool inRiichi = false;
    bool declaring = false;
    int turn = 0;
    bool fromKan = false;
    while (next < tiles.size()) {
        if (turn != me) {
            const Structs::PiData drawn = tiles[next++];
            EXPECT_EQ(bot.ask(R"({"type":"tsumo","actor":)" + std::to_string(turn) + R"(,"pai":"?"})"), R"({"type":"none"})");
            const std::string answer = bot.ask(R"({"type":"dahai","actor":)" + std::to_string(turn) + R"(,"pai":)" +
                                               name(drawn) + R"(,"tsumogiri":true})");
            const std::string type = typeOf(answer);
            if (type == "hora") {
                EXPECT_EQ(field(answer, "target"), std::to_string(turn)) << answer;
                return "ron";
            }
            if (type == "chi" || type == "pon" || type == "daiminkan") {
                EXPECT_FALSE(inRiichi) << answer;
                if (type == "chi") {
                    EXPECT_EQ(turn, (me + 3) % 4) << "a chi only from the left: " << answer;
                }
                const auto consumed = consumedOf(answer);
                EXPECT_TRUE(holds(consumed)) << answer;
                const std::string reply = bot.ask(answer);  // the host accepts the call as it was asked
                if (type == "daiminkan") {
                    EXPECT_EQ(reply, R"({"type":"none"})");
                    fromKan = true;
                } else {
                    const auto thrown = tileOf(reply, "pai");
                    EXPECT_EQ(typeOf(reply), "dahai") << reply;
                    if (!thrown || !holds({*thrown})) return "illegal discard after a call: " + reply;
                    EXPECT_EQ(bot.ask(reply), R"({"type":"none"})");
                    turn = (me + 1) % 4;
                    continue;
                }
                turn = me;
                continue;
            }
            EXPECT_EQ(answer, R"({"type":"none"})");
            turn = (turn + 1) % 4;
            continue;
        }
        // The bot's own turn: a draw (a replacement tile after its kan), then its answer.
        Structs::PiData drawn;
        if (fromKan && !rinshan.empty()) {
            drawn = rinshan.back();
            rinshan.pop_back();
            ++next;  // the live wall gives one tile up for it
        } else {
            drawn = tiles[next++];
        }
        fromKan = false;
        hand.push_back(drawn);
        std::string answer = bot.ask(R"({"type":"tsumo","actor":1,"pai":)" + name(drawn) + "}");
        std::string type = typeOf(answer);
        if (type == "hora") {
            EXPECT_EQ(field(answer, "pai"), name(drawn));
            return "tsumo";
        }
        if (type == "ankan" || type == "kakan") {
            EXPECT_FALSE(inRiichi);
            std::vector<Structs::PiData> taken = type == "ankan" ? consumedOf(answer) : std::vector<Structs::PiData>{};
            if (type == "kakan") taken.push_back(*tileOf(answer, "pai"));
            if (!holds(taken)) return "illegal kan: " + answer;
            EXPECT_EQ(bot.ask(answer), R"({"type":"none"})");
            EXPECT_EQ(bot.ask(R"({"type":"dora","dora_marker":)" + name(tiles[57]) + "}"), R"({"type":"none"})");
            fromKan = true;
            continue;
        }
        if (type == "reach") {
            EXPECT_FALSE(inRiichi);
            answer = bot.ask(answer);
            type = typeOf(answer);
            inRiichi = true;
            declaring = true;
        } else if (inRiichi) {
            EXPECT_EQ(answer, R"({"type":"dahai","actor":1,"pai":)" + name(drawn) + R"(,"tsumogiri":true})");
        }
        EXPECT_EQ(type, "dahai") << answer;
        const auto thrown = tileOf(answer, "pai");
        if (!thrown || !holds({*thrown})) return "illegal discard: " + answer;
        EXPECT_EQ(bot.ask(answer), R"({"type":"none"})");
        if (declaring) {
            EXPECT_EQ(bot.ask(R"({"type":"reach_accepted","actor":1})"), R"({"type":"none"})");
        }
        declaring = false;
        turn = (turn + 1) % 4;
    }
    EXPECT_EQ(bot.ask(R"({"type":"ryukyoku","tenpais":[false,false,false,false],"scores":[25000,25000,25000,25000]})"),
              R"({"type":"none"})");
    return "draw";
}

TEST(MjaiBotTool, PlaysScriptedHandsThroughAPipeWithoutAnIllegalAction) {
    for (const char* level : {"strong", "easy"}) {
        BotProcess bot(level);
        int asked = 0;
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const std::string end = playHand(bot, seed);
            EXPECT_TRUE(end == "ron" || end == "tsumo" || end == "draw") << level << " seed " << seed << ": " << end;
            EXPECT_EQ(bot.ask(R"({"type":"end_kyoku"})"), R"({"type":"none"})");
            asked = bot.answered();
        }
        EXPECT_GT(asked, 12 * 60) << level << ": one answer per event";
        EXPECT_EQ(bot.ask(R"({"type":"end_game","scores":[25000,25000,25000,25000]})"), R"({"type":"none"})");
    }
}

}  // namespace
