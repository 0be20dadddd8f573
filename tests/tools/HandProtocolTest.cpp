/*
 * Feeds request lines to handleLine as text and compares the answer text, whole or by fragments.
 * The tests that get as far as an analysis run on a TableTest fixture, because handleLine works on
 * table state that outlives a call. Refused lines are checked for a one-member error object, and a
 * corpus file is replayed for valid JSON alone. The readLine test needs no fixture: the lines it
 * passes to handleLine are over the length limit and are refused before the table is touched.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <fstream>
#include <sstream>

#include "HandProtocol.h"
#include "support/TestSupport.h"

namespace {

using mahjong_hand::handleLine;

// Keeps just the text of the result; the timing is dropped, so equal requests can be compared as
// strings.
std::string answer(const std::string& line) { return handleLine(line).output; }

class HandProtocolTest : public testing_support::TableTest {};

/// n objects nested in one another: {"a":{"a":...{}}}.
std::string nestedObjects(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "{\"a\":";
    // The innermost {} is a level of its own, so the text nests n + 1 deep. nestedObjects(62) as a
    // member of a line's object makes 1 + 62 + 1 = 64 levels, the deepest that still parses.
    text += "{}";
    return text + std::string(static_cast<size_t>(n), '}');
}

// --- Answers -------------------------------------------------------------------------

TEST_F(HandProtocolTest, WorkedExamples) {
    // A non-dealer's pinfu self-draw on a two-sided wait, the dealer to the right.
    EXPECT_EQ(answer(R"({"hand":"123m456p789s23s55p4s","tsumo":true,"lead":1,)"
                     R"("lastTenpi":[{"waitType":1,"wait":["1s","4s"],"throw":["9m"]}]})"),
              R"({"handState":2, "roles":["MenzenTsumo","Pinfu"], "score":1300, "point":2, "mark":20, )"
              R"("tenpi":[], "payments":[1500,-700,-400,-400]})");
    // The dealer's ron with a white dragon pon, two dora and a red five, one honba, one stick.
    EXPECT_EQ(answer(R"({"hand":"234m406p789s2s2s","melds":[{"type":1,"tiles":"555z","from":2}],)"
                     R"("discarder":2,"doraIndicators":["1s"],"honba":1,"sticks":1,)"
                     R"("lastTenpi":[{"waitType":5,"wait":["2s"],"throw":["1z"]}]})"),
              R"({"handState":2, "roles":["YakuHaiHaku","Dora","Dora","Dora"], "score":11600, "point":4, )"
              R"("mark":26, "tenpi":[], "payments":[12900,0,-11900,0]})");
    // Tenpai: the waits with tile names; nothing to pay.
    EXPECT_EQ(answer(R"({"hand":"123m456p789s23s55p1z"})"),
              R"({"handState":1, "roles":[], "score":0, "point":0, "mark":0, )"
              R"("tenpi":[{"waitType":1,"wait":["1s","4s"],"throw":["1z"]}]})");
}

// Payments need both a win by isWin and somebody to pay: a self-draw or a named discarder. Each
// half takes one of the two away.
TEST_F(HandProtocolTest, NoPaymentsWithoutAWinToPay) {
    // Complete with only dora: not a win.
    const std::string onlyDora = answer(
        R"({"hand":"123m456p789s11z","melds":[{"type":2,"tiles":"234s","from":3}],"tsumo":true,)"
        R"("doraIndicators":["4z"]})");
    // The indicator 4z wraps round to 1z, and the hand holds a pair of 1z, so Dora is listed
    // twice.
    EXPECT_NE(onlyDora.find(R"("roles":["Dora","Dora"])"), std::string::npos) << onlyDora;
    // The hand is a self-draw, so payments can be missing here just because dora alone does not
    // make a win.
    EXPECT_EQ(onlyDora.find("payments"), std::string::npos);
    // A ron without a discarder.
    const std::string ron = answer(R"({"hand":"234m456p678s22p345s"})");
    // Tanyao shows that the hand is a win, so the missing payments come from the missing discarder
    // and not from a hand without yaku.
    EXPECT_NE(ron.find("Tanyao"), std::string::npos) << ron;
    EXPECT_EQ(ron.find("payments"), std::string::npos);
}

// The table is a singleton that stays alive between lines, so applyTable has to overwrite what the
// line before it left. The same hand is asked plain, then with table fields, then plain again.
TEST_F(HandProtocolTest, NothingOfOneLineReachesTheNext) {
    const std::string hand = R"("hand":"234m456p678s22p345s","tsumo":true)";
    const std::string plain = answer("{" + hand + "}");
    // The middle answer has to differ, or the equality after it would prove nothing. The indicator
    // 1m makes 2m dora, and the hand holds one in 234m.
    EXPECT_NE(answer("{" + hand + R"(,"doraIndicators":["1m"],"wallEmpty":true,"honba":3,"lead":2})"), plain);
    EXPECT_EQ(answer("{" + hand + "}"), plain);
    // Equality alone would also hold if both plain answers carried the same leftovers, so the
    // first one is checked for roles that only table fields could bring.
    EXPECT_EQ(plain.find("Dora"), std::string::npos);
    EXPECT_EQ(plain.find("Haitei"), std::string::npos);
}

// --- Faulty lines ----------------------------------------------------------------------

TEST_F(HandProtocolTest, FaultyLinesNameWhatIsWrong) {
    // A valid hand of 14 tiles without the braces, so a case can add one field and have that field
    // as its only fault.
    const std::string ok = R"("hand":"123m456p789s23s55p4s")";
    // says is a fragment of the expected message, which leaves the rest of the wording free to
    // change.
    struct Case {
        std::string line;
        std::string says;
    };
    // Parsing stops at the first fault, so a case has to pass the checks that come before the one
    // it aims at. The meld cases therefore use 11 tiles in hand: 11 + 3 for the meld = 14.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"hand\":", "not JSON"},
        {"{" + ok + "} x", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"hand\"", "not a JSON object"},
        // Nesting is refused at 65 levels, objects as well as arrays; 64 still parse.
        {std::string(65, '[') + std::string(65, ']'), "deeper than 64 levels"},
        {nestedObjects(65), "deeper than 64 levels"},
        {"{" + ok + ",\"x\":" + nestedObjects(62) + "}", "unknown field \"x\""},
        {nestedObjects(10000), "deeper than 64 levels"},
        {"{" + ok + R"(,"melds":[{"type":-1e999,"tiles":"111m"}]})", "\"melds[0].type\": must be 1-5"},
        {"{" + ok + ",\"honba\":1e308}", "\"honba\": must be 0-1000"},
        {"{\"hand\":\"" + std::string(mahjong_hand::kMaxLineBytes, '1') + "\"}", "longer than 65536 bytes (64 KB)"},
        {"{" + ok + ",\"seat\":1e999}", "\"seat\": must be 0-3"},
        {"{}", "\"hand\" is required"},
        {"{" + ok + ",\"colour\":1}", "unknown field \"colour\""},
        {R"({"hand":5})", "\"hand\": must be a string"},
        {R"({"hand":"123x"})", "\"hand\": 'x'"},
        {R"({"hand":"8z123m"})", "\"hand\": 8z"},
        {R"({"hand":"123m"})", "count 3 tiles"},
        {R"({"hand":"11111m456p789s23s4s"})", "5 copies of 1m"},
        {R"({"hand":"123m045p789s23s0p1z9m"})", "more than one red five 0p"},
        {"{" + ok + ",\"seat\":4}", "\"seat\": must be 0-3"},
        {"{" + ok + ",\"seat\":1.5}", "\"seat\": must be an integer"},
        {"{" + ok + ",\"lead\":-1}", "\"lead\": must be 0-3"},
        {"{" + ok + ",\"tsumo\":1}", "\"tsumo\": must be true or false"},
        {"{" + ok + ",\"discarder\":0}", "\"discarder\": is the seat itself"},
        {"{" + ok + ",\"discarder\":7}", "\"discarder\": must be 0-3"},
        {"{" + ok + ",\"rinshanCount\":5}", "\"rinshanCount\": must be 0-4"},
        {"{" + ok + ",\"honba\":-1}", "\"honba\": must be 0-1000"},
        {"{" + ok + R"(,"doraIndicators":["1m","1m","1m","1m","1m","1m"]})", "\"doraIndicators\": holds 6 entries; at most 5"},
        {"{" + ok + R"(,"uraIndicators":["12m"]})", "\"uraIndicators[0]\": must be exactly one tile"},
        {"{" + ok + R"(,"doraIndicators":"1m"})", "\"doraIndicators\": must be an array"},
        {"{" + ok + R"(,"lastTenpi":[{"waitType":6}]})", "\"lastTenpi[0].waitType\": must be 0-5"},
        {"{" + ok + R"(,"lastTenpi":[{"wait":["1m2m"]}]})", "\"lastTenpi[0].wait[0]\": must be exactly one tile"},
        {"{" + ok + R"(,"lastTenpi":[{"throw":[3]}]})", "\"lastTenpi[0].throw[0]\": must be exactly one tile"},
        {"{" + ok + R"(,"lastTenpi":[{"shape":1}]})", "unknown field \"lastTenpi[0].shape\""},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":6,"tiles":"111m"}]})", "\"melds[0].type\": must be 1-5"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":1,"tiles":"1111m"}]})", "a pon has 3 tiles, not 4"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":3,"tiles":"111m"}]})", "concealed kan has 4 tiles"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":1,"tiles":"123m"}]})", "tiles of one face"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":2,"tiles":"891m"}]})", "a run of one suit"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":2,"tiles":"111m"}]})", "a run of one suit"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"type":1,"tiles":"111m","from":4}]})", "\"melds[0].from\": must be 0-3"},
        {R"({"hand":"456p789s23s55p4s","melds":[{"tiles":"111m"}]})", "are required"},
        {R"({"hand":"456p789s23s55p4s","melds":[1]})", "\"melds[0]\": must be an object"},
        {R"({"hand":"1m456p789s23s55p","melds":[{"type":4,"tiles":"1111m"}]})", "5 copies of 1m"},
        {"{\"h\xff\":1}", "unknown field \"h?\""},
    };
    for (const auto& c : cases) {
        const std::string out = answer(c.line);
        picojson::value parsed;
        // picojson::parse returns its error text, and an empty string means success. ASSERT stops
        // here because the lines below read members of the parsed value.
        ASSERT_EQ(picojson::parse(parsed, out), "") << out;
        ASSERT_TRUE(parsed.is<picojson::object>() && parsed.get("error").is<std::string>()) << out;
        // The error has to stand alone, with no half-filled answer beside it.
        EXPECT_EQ(parsed.get<picojson::object>().size(), 1u) << out;
        const std::string message = parsed.get("error").get<std::string>();
        // The line is cut to 100 characters in the failure text, since some cases are tens of
        // kilobytes long.
        EXPECT_NE(message.find(c.says), std::string::npos) << c.line.substr(0, 100) << " -> " << message;
    }
}

// A line over the limit keeps only one byte more than the limit (enough to refuse it),
// and the line after it is read whole.
TEST(HandProtocol, ReadsLinesWithoutHoldingMoreThanTheLimit) {
    const size_t limit = mahjong_hand::kMaxLineBytes;
    // Five lines: exactly at the limit, one byte over, three times the limit with a carriage
    // return, an empty one, and a last one without a newline.
    std::stringbuf in(std::string(limit, 'a') + "\n" + std::string(limit + 1, 'b') + "\n" + std::string(3 * limit, 'c') +
                      "\r\n\nlast");
    std::string line;
    std::vector<size_t> sizes;
    while (mahjong_hand::readLine(in, &line)) sizes.push_back(line.size());
    // The third line is cut at limit + 1, and its carriage return falls in the dropped part. The
    // empty line still counts as a line of size 0, and "last" is returned although the input ends
    // without a newline.
    EXPECT_EQ(sizes, (std::vector<size_t>{limit, limit + 1, limit + 1, 0, 4}));
    // One byte over the limit gives the same refusal as a far longer line, so the cut made by
    // readLine cannot be seen in the answer.
    EXPECT_EQ(answer(std::string(limit + 1, ' ')), answer(std::string(3 * limit, ' ')));
}

// Lines found while fuzzing the line handling, replayed: each gets one JSON object.
TEST_F(HandProtocolTest, FuzzCorpusLinesGetOneObjectEach) {
    // The corpus path is a macro set by the build. Binary mode keeps the bytes as they were found.
    std::ifstream in(MAHJONG_HAND_CORPUS, std::ios::binary);
    ASSERT_TRUE(in) << MAHJONG_HAND_CORPUS;
    std::string line;
    int lines = 0;
    // std::getline does not cut lines as readLine does, so handleLine gets them at full length.
    while (std::getline(in, line)) {
        ++lines;
        const std::string out = answer(line);
        picojson::value parsed;
        EXPECT_EQ(picojson::parse(parsed, out), "") << line;
        EXPECT_TRUE(parsed.is<picojson::object>()) << line;
    }
    // An empty corpus would pass the loop without checking anything.
    EXPECT_GT(lines, 0);
}

}  // namespace
