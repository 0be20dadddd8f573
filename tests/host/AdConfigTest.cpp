// The advertising configuration the splash copies into the settings store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "host/AdConfig.h"
#include "services/Files.h"
#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

using Rates = std::vector<std::pair<std::string, int>>;

// A file of the game's shape with the four rates given as JSON text.
std::string adFile(const std::string& iAdg, const std::string& iAdmob, const std::string& bAdg,
                   const std::string& bAdmob) {
    // The arguments are pasted in unquoted, so a caller can pass null, true, a quoted string or
    // 1e999 as well as a plain number. The ids in the keys have to match those the reader looks
    // up.
    return R"({"ad_spots":{"interstitial":{"ads":{"ad_generation10743":{"rate":)" + iAdg +
           R"(},"admob10745":{"rate":)" + iAdmob + R"(}}},"banner":{"ads":{"ad_generation10741":{"rate":)" + bAdg +
           R"(},"admob10746":{"rate":)" + bAdmob + "}}}}}";
}

// Serves as the rates expected from a good file, as the list of keys to seed and check in the
// store, and as the values in the shipped file. The order matters: it is the order in which the
// reader goes through the rates, so a fault in one of them cuts off those listed after it.
const Rates kAllFour = {{"interstitial_adg_rate", 50}, {"interstitial_amob_rate", 50},
                        {"banner_adg_rate", 30}, {"banner_admob_rate", 70}};

// Turns the reading into plain pairs in the same order, so that one comparison covers keys,
// values, count and order.
Rates ratesOf(const host::AdConfigReading& r) {
    Rates out;
    for (const auto& rate : r.rates) out.emplace_back(rate.key, rate.value);
    return out;
}

// The flag accepted and the fault text are separate: a file whose ad_spots is an object is
// accepted even if a rate inside is missing or of the wrong type, and then carries both a fault
// and the rates read before it.
struct Case {
    const char* what;
    std::string text;
    bool accepted;
    Rates rates;
    const char* fault;  // a part of the fault message; "" for none
};

TEST(ReadAdConfig, StopsAtTheFirstFaultKeepingTheRatesBeforeIt) {
    // Both deep texts are balanced, so the depth limit is the reason to refuse them. At 100000
    // levels, a parser that recursed without a limit could run out of stack.
    const std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    std::string deepInside = R"({"ad_spots":{"x":)";
    for (int i = 0; i < 70; ++i) deepInside += "{\"x\":";
    // Two levels are opened by the prefix and 70 by the loop, so 72 braces close them. The text is
    // well formed and merely passes the limit of 64.
    deepInside += "1" + std::string(72, '}');
    // In the case of brackets inside strings, the string holds 70 square brackets, an escaped
    // backslash, an escaped quote and 70 braces. A depth count that took that quote for the end of
    // the string would see 70 levels and refuse the file.
    const Case cases[] = {
        {"the game's file", adFile("50", "50", "30", "70"), true, kAllFour, ""},
        {"banner missing", R"({"ad_spots":{"interstitial":{"ads":{"ad_generation10743":{"rate":50},"admob10745":{"rate":40}}}}})",
         true, {{"interstitial_adg_rate", 50}, {"interstitial_amob_rate", 40}}, "\"ad_spots.banner\" is missing"},
        {"interstitial missing", R"({"ad_spots":{"banner":{}}})", true, {}, "\"ad_spots.interstitial\" is missing"},
        {"an entry missing", R"({"ad_spots":{"interstitial":{"ads":{"admob10745":{"rate":40}}}}})", true, {},
         "\"ad_spots.interstitial.ads.ad_generation10743\" is missing"},
        {"a rate that is a string", adFile("50", "50", "30", "\"70\""), true,
         {{"interstitial_adg_rate", 50}, {"interstitial_amob_rate", 50}, {"banner_adg_rate", 30}},
         "\"ad_spots.banner.ads.admob10746.rate\" is a string, not a number"},
        {"a rate that is null", adFile("50", "null", "30", "70"), true, {{"interstitial_adg_rate", 50}},
         "\"ad_spots.interstitial.ads.admob10745.rate\" is null"},
        {"ads an array", R"({"ad_spots":{"interstitial":{"ads":[]}}})", true, {},
         "\"ad_spots.interstitial.ads\" is an array, not an object"},
        {"ad_spots a string", R"({"ad_spots":"none"})", false, {}, "\"ad_spots\" is a string, not an object"},
        {"ad_spots missing", R"({"spots":{}})", false, {}, "\"ad_spots\" is missing"},
        {"root an array", "[" + adFile("1", "1", "1", "1") + "]", false, {}, "the root is an array"},
        {"root a number", "5", false, {}, "the root is a number"},
        {"empty text", "", false, {}, "not JSON"},
        {"cut short", adFile("50", "50", "30", "70").substr(0, 60), false, {}, "not JSON"},
        {"arrays too deep", deepArrays, false, {}, "not JSON (nested deeper than 64 levels)"},
        {"objects too deep", deepObjects, false, {}, "not JSON (nested deeper than 64 levels)"},
        {"brackets inside strings do not nest",
         R"({"ad_spots":{"x":")" + std::string(70, '[') + R"(\\\")" + std::string(70, '{') + R"("}})", true, {},
         "\"ad_spots.interstitial\" is missing"},
        {"too deep inside", deepInside, false, {}, "not JSON"},
        // A number beyond a double reads as the largest one, which the rate clamp takes to 100.
        {"a number out of range", adFile("1e999", "50", "30", "70"), true,
         {{"interstitial_adg_rate", 100}, {"interstitial_amob_rate", 50}, {"banner_adg_rate", 30},
          {"banner_admob_rate", 70}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::AdConfigReading r = host::readAdConfig(c.text);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(ratesOf(r), c.rates);
        // No fault needs its own exact check, because a search for an empty text succeeds in any
        // message.
        if (c.fault[0] == '\0') {
            EXPECT_EQ(r.fault, "");
        } else {
            EXPECT_NE(r.fault.find(c.fault), std::string::npos) << r.fault;
        }
    }
}

// Fractions are cut off, not rounded, and the result is held between 1 and 100: 42.9 becomes 42, 0
// and -3.5 become 1, 250 becomes 100.
TEST(ReadAdConfig, RatesAreWholeNumbersFromOneToAHundred) {
    const host::AdConfigReading r = host::readAdConfig(adFile("0", "-3.5", "42.9", "250"));
    EXPECT_EQ(ratesOf(r), (Rates{{"interstitial_adg_rate", 1}, {"interstitial_amob_rate", 1},
                                 {"banner_adg_rate", 42}, {"banner_admob_rate", 100}}));
    // 1e300 does not fit an int, and converting such a double is undefined in C++, so the clamp
    // has to come before the conversion. The bounds 1 and 100 themselves pass unchanged.
    EXPECT_EQ(ratesOf(host::readAdConfig(adFile("0.5", "1e300", "1", "100"))),
              (Rates{{"interstitial_adg_rate", 1}, {"interstitial_amob_rate", 100},
                     {"banner_adg_rate", 1}, {"banner_admob_rate", 100}}));
}

// Seeds a store in a temporary directory with known values, so that a test can tell a rate that
// was written from one left alone.
class StoreAdConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // None of the files used by these tests has a rate of 7, so reading 7 back means the key
        // was not written.
        for (const auto& [key, value] : kAllFour) store.setInteger(key, 7);
    }
    // The default of -1 lies outside the range of rates, so a missing key cannot pass for a stored
    // one.
    int stored(const std::string& key) const { return store.getInteger(key, -1); }

    testing_support::TempDir dir;
    // Declared after dir because its path is built from it; members are destroyed in reverse
    // order, so the store is gone before the directory object.
    services::SettingsStore store{dir.path() / "settings.db"};
};

TEST_F(StoreAdConfig, ARateThatIsNotANumberKeepsItsStoredValueWithOneLogLine) {
    testing::internal::CaptureStderr();
    // The second rate is the faulty one. The 60 before it is stored, while 30 and 70 are valid but
    // come after it and so are not.
    host::storeAdConfig(host::readAdConfig(adFile("60", "true", "30", "70")), store);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stored("interstitial_adg_rate"), 60);
    EXPECT_EQ(stored("interstitial_amob_rate"), 7);
    EXPECT_EQ(stored("banner_adg_rate"), 7);
    EXPECT_EQ(stored("banner_admob_rate"), 7);
    // The first line is written for any accepted file and the second reports the fault. No name
    // was passed here, so the message shows the default one.
    EXPECT_EQ(log,
              "mahjong: GRのAd取得!!\n"
              "mahjong: ios_mahjongg.json: \"ad_spots.interstitial.ads.admob10745.rate\" is a boolean, not a number; "
              "the ad rates from there on keep their stored values\n");
}

TEST_F(StoreAdConfig, AFileThatIsNotTheGamesStoresNothingAndSkipsTheDebugLine) {
    testing::internal::CaptureStderr();
    // The given name is what the message shows. The root is an array, so the reading is not
    // accepted and the line about fetching the ads does not appear.
    host::storeAdConfig(host::readAdConfig("[1, 2]"), store, "ads.json");
    const std::string log = testing::internal::GetCapturedStderr();
    for (const auto& [key, value] : kAllFour) EXPECT_EQ(stored(key), 7) << key;
    EXPECT_EQ(log, "mahjong: ads.json: the root is an array, not an object; the ad rates from there on keep their stored values\n");
}

TEST_F(StoreAdConfig, TheShippedFileIsFoundThroughTheSearchPathsAndStoredWhole) {
    services::Files files(services::Files::findResourceRoot());
    files.setSearchPaths(services::Files::gameSearchPaths());
    testing::internal::CaptureStderr();
    host::loadAdConfig(files, store);
    // The debug line alone means that the file was found and read without a fault. The loop after
    // it ties the shipped rates to kAllFour, so a change to one needs the same change to the
    // other.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mahjong: GRのAd取得!!\n");
    for (const auto& [key, value] : kAllFour) EXPECT_EQ(stored(key), value) << key;

    // A file that is not there leaves the store as it is.
    testing::internal::CaptureStderr();
    // The store now holds the shipped rates instead of the 7s, so "unchanged" is checked against
    // those.
    host::loadAdConfig(files, store, "no_such_ads.json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mahjong: no_such_ads.json: not found; the ad rates keep their stored values\n");
    for (const auto& [key, value] : kAllFour) EXPECT_EQ(stored(key), value) << key;
}

TEST_F(StoreAdConfig, AFileThatIsThereButUnreadableIsSaidToBeUnreadable) {
    testing_support::writeFile(dir.path() / "res" / "ads.json", adFile("1", "2", "3", "4"));
    // With the mode at 0 the file exists but cannot be opened by an ordinary user, which sets this
    // case apart from a file that is not found.
    ASSERT_EQ(chmod((dir.path() / "res" / "ads.json").c_str(), 0), 0);
    // The load runs in a child process because giving up root would otherwise affect the rest of
    // the test run. Its exit value carries the outcome: 0 for the expected message, 1 for another
    // one, 10 if root could not be dropped.
    const int result = testing_support::waitFor(testing_support::spawn([&] {
        // Root is not held back by permission bits, so without this step the file would open
        // normally when the tests run as root.
        if (!testing_support::dropRoot()) return 10;
        services::Files files(dir.path() / "res");
        testing::internal::CaptureStderr();
        host::loadAdConfig(files, store, "ads.json");
        const std::string log = testing::internal::GetCapturedStderr();
        return log == "mahjong: ads.json: cannot be read (Permission denied); the ad rates keep their stored values\n"
                   ? 0
                   : 1;
    }));
    EXPECT_EQ(result, 0);
    for (const auto& [key, value] : kAllFour) EXPECT_EQ(stored(key), 7) << key;
}

}  // namespace
