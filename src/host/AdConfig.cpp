#include "host/AdConfig.h"

#include <picojson.h>

#include <cmath>

#include "services/Files.h"
#include "services/Json.h"
#include "services/Log.h"
#include "services/SettingsStore.h"

namespace host {

namespace {

const char* typeName(const picojson::value& v) {
    if (v.is<picojson::null>()) return "null";
    if (v.is<bool>()) return "a boolean";
    if (v.is<double>()) return "a number";
    if (v.is<std::string>()) return "a string";
    if (v.is<picojson::array>()) return "an array";
    return "an object";
}

int clampRate(double rate) {
    if (!(rate >= 1.0)) return 1;
    if (rate >= 100.0) return 100;
    return static_cast<int>(rate);  // cut toward zero
}

struct Spot {
    const char* name;
    const char* entries[2];
    const char* keys[2];
};

constexpr Spot kSpots[] = {
    {"interstitial", {"ad_generation10743", "admob10745"}, {"interstitial_adg_rate", "interstitial_amob_rate"}},
    {"banner", {"ad_generation10741", "admob10746"}, {"banner_adg_rate", "banner_admob_rate"}},
};

// The member name of obj, which must be of type T; otherwise sets the fault and
// returns null. path is the member's dotted path for the message.
template <typename T>
const T* member(const picojson::object& obj, const std::string& path, const char* name, const char* want,
                std::string* fault) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        *fault = "\"" + path + "\" is missing";
        return nullptr;
    }
    if (!it->second.is<T>()) {
        *fault = "\"" + path + "\" is " + typeName(it->second) + ", not " + want;
        return nullptr;
    }
    return &it->second.get<T>();
}

}  // namespace

AdConfigReading readAdConfig(std::string_view text) {
    AdConfigReading reading;
    std::string error;
    const std::optional<picojson::value> parsed = services::parseJson(text, &error);
    if (!parsed) {
        reading.fault = "not JSON (" + error + ")";
        return reading;
    }
    const picojson::value& root = *parsed;
    if (!root.is<picojson::object>()) {
        reading.fault = std::string("the root is ") + typeName(root) + ", not an object";
        return reading;
    }
    const auto* spots =
        member<picojson::object>(root.get<picojson::object>(), "ad_spots", "ad_spots", "an object", &reading.fault);
    if (spots == nullptr) return reading;
    reading.accepted = true;

    for (const Spot& spot : kSpots) {
        const std::string spotPath = std::string("ad_spots.") + spot.name;
        const auto* s = member<picojson::object>(*spots, spotPath, spot.name, "an object", &reading.fault);
        if (s == nullptr) return reading;
        const auto* ads = member<picojson::object>(*s, spotPath + ".ads", "ads", "an object", &reading.fault);
        if (ads == nullptr) return reading;
        for (int i = 0; i < 2; ++i) {
            const std::string entryPath = spotPath + ".ads." + spot.entries[i];
            const auto* entry = member<picojson::object>(*ads, entryPath, spot.entries[i], "an object", &reading.fault);
            if (entry == nullptr) return reading;
            const auto* rate = member<double>(*entry, entryPath + ".rate", "rate", "a number", &reading.fault);
            if (rate == nullptr) return reading;
            reading.rates.push_back({spot.keys[i], clampRate(*rate)});
        }
    }
    return reading;
}

void storeAdConfig(const AdConfigReading& reading, services::SettingsStore& store, std::string_view source) {
    if (reading.accepted) services::debugLog("GRのAd取得!!");
    services::SettingsStore::Batch batch(store);  // the rates go to disk together
    for (const AdRate& rate : reading.rates) store.setInteger(rate.key, rate.value);
    batch.commit();
    if (!reading.fault.empty()) {
        services::debugLog("%.*s: %s; the ad rates from there on keep their stored values",
                           static_cast<int>(source.size()), source.data(), reading.fault.c_str());
    }
}

void loadAdConfig(const services::Files& files, services::SettingsStore& store, const std::string& name) {
    const auto path = files.fullPathFor(name);
    if (!path) {
        services::debugLog("%s: not found; the ad rates keep their stored values", name.c_str());
        return;
    }
    std::string why;
    const auto text = services::readWholeFile(*path, &why, services::limits::kData);
    if (!text) {
        services::debugLog("%s: cannot be read (%s); the ad rates keep their stored values", name.c_str(),
                           why.c_str());
        return;
    }
    storeAdConfig(readAdConfig(*text), store, name);
}

}  // namespace host
