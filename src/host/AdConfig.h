#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {
class Files;
class SettingsStore;
}  // namespace services

namespace host {

/// The advertising configuration file the splash copies into the settings store.
inline constexpr const char* kAdConfigFile = "ios_mahjongg.json";

/// One ad-spot rate ready to store: its settings key and its value, a whole number
/// from 1 to 100 (a fraction is cut toward zero, anything below 1 is 1, above 100 is 100).
struct AdRate {
    std::string key;
    int value = 0;
};

/// What the file says, read in the file's own order: interstitial before banner, the
/// ad-generation entry before the admob entry.
struct AdConfigReading {
    /// The root and "ad_spots" are objects: the file is the game's, and its debug line is due.
    bool accepted = false;
    /// The rates read before the first fault, in order.
    std::vector<AdRate> rates;
    /// Why reading stopped, naming the member at fault; "" when every rate was read.
    std::string fault;
};

/// Reads the configuration text. Reading stops at the first member that is missing or
/// of another type; the rates before it are kept. Text that is not JSON, or whose root
/// is not an object, yields nothing. Nesting deeper than 64 levels is refused as not JSON.
AdConfigReading readAdConfig(std::string_view text);

/// Writes the debug line "GRのAd取得!!" when the file was accepted, stores the rates read
/// (each key keeps its old value when its rate was not read), and logs one line naming
/// the fault, if any, with the file name source.
void storeAdConfig(const AdConfigReading& reading, services::SettingsStore& store,
                   std::string_view source = kAdConfigFile);

/// The splash's step: reads the file name through files, then storeAdConfig. A missing
/// file stores nothing and logs one line. Never holds the game up.
void loadAdConfig(const services::Files& files, services::SettingsStore& store,
                  const std::string& name = kAdConfigFile);

}  // namespace host
