#include "screens/SavedMatchList.h"

#include <picojson.h>

#include <algorithm>

#include "screens/ScreenParts.h"
#include "seat/PlayStats.h"
#include "services/Files.h"
#include "services/Json.h"

namespace SavedMatchList {

namespace {

/// The largest log the list reads.
constexpr services::SizeLimit kLogLimit{"match log", std::uintmax_t{4} << 20};

std::string withCommas(int n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

/// The time a log was saved, from its name "20261223-185736-0001": "2026-12-23 18:57 UTC".
std::string savedAt(const std::filesystem::path& path) {
    const std::string stem = path.stem().string();
    const bool named = stem.size() >= 15 && stem[8] == '-' &&
                       std::all_of(stem.begin(), stem.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
                       std::all_of(stem.begin() + 9, stem.begin() + 15, [](char c) { return c >= '0' && c <= '9'; });
    if (!named) return stem;
    return stem.substr(0, 4) + "-" + stem.substr(4, 2) + "-" + stem.substr(6, 2) + " " + stem.substr(9, 2) + ":" +
           stem.substr(11, 2) + " UTC";
}

/// The time the match began, the first part of the title's second line.
std::string whenOf(const std::string& json, const std::filesystem::path& path) {
    std::string error;
    const std::optional<picojson::value> root = services::parseJson(json, &error);
    if (root && root->is<picojson::object>() && root->get("title").is<picojson::array>()) {
        const picojson::array& title = root->get("title").get<picojson::array>();
        if (title.size() == 2 && title[1].is<std::string>() && !title[1].get<std::string>().empty()) {
            const std::string line = title[1].get<std::string>();
            return line.substr(0, line.find(", "));
        }
    }
    return savedAt(path);
}

}  // namespace

std::vector<Entry> entries(const std::filesystem::path& folder, int keep) {
    std::vector<Entry> out;
    std::vector<std::filesystem::path> files = PlayStats::logFiles(folder, keep);
    std::reverse(files.begin(), files.end());
    for (const auto& path : files) {
        Entry entry;
        entry.path = path;
        entry.when = savedAt(path);
        if (const auto text = services::readWholeFile(path, nullptr, kLogLimit)) {
            entry.when = whenOf(*text, path);
            if (const auto match = PlayStats::readMatch(*text)) {
                entry.rank = match->rank;
                entry.points = match->finalPoints;
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::string lineText(const Entry& entry) {
    if (entry.rank <= 0) return entry.when + "  ―";
    return entry.when + "  " + std::to_string(entry.rank) + "位  " + withCommas(entry.points) + "点";
}

engine::ScrollView* create(const std::vector<Entry>& entries, engine::Size viewSize,
                           std::function<void(const std::filesystem::path&)> open) {
    engine::ScrollView* list = engine::ScrollView::create(viewSize);
    const float content = std::max(viewSize.height, kLineHeight * static_cast<float>(entries.size()));
    list->setInnerContainerSize({viewSize.width, content});
    if (entries.empty()) {
        engine::Label* none = ScreenParts::label("保存された牌譜はありません", 26);
        none->setPosition(viewSize.width / 2, content - kLineHeight);
        list->addChild(none);
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::filesystem::path path = entries[k].path;
        auto* line = ScreenParts::TextButton::create(lineText(entries[k]), 24, {viewSize.width - 24, kLineHeight - 8},
                                                     [open, path] {
                                                         if (open) open(path);
                                                     });
        line->setName("match-" + std::to_string(k));
        line->setPosition(viewSize.width / 2, content - kLineHeight * static_cast<float>(k) - kLineHeight / 2);
        list->addChild(line);
    }
    list->jumpToTop();
    return list;
}

}  // namespace SavedMatchList
