// Checks the shipped resources against the manifest of every file the game names: each
// is found through the start-up search paths in its own folder, pictures have the sizes
// the layouts are built around, the small-tile sheets hold every frame, and the data
// files have the shape their readers expect.
#include <gtest/gtest.h>

#include <picojson.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scoring/RoleManager.h"
#include "services/Files.h"

namespace fs = std::filesystem;

namespace {

struct Size {
    int w = 0;
    int h = 0;
    // Two sizes are equal when both numbers match, which is what EXPECT_EQ needs; the messages
    // spell out w x h because gtest has no printer for this type.
    bool operator==(const Size&) const = default;
};

// The size stays empty when the manifest line gives none. The picture is then only checked to be a
// PNG, not measured against a number.
struct FileEntry {
    std::string path;  // below the resources folder
    std::optional<Size> size;
};

// The sheet is named by its file stem rather than its path, since that is the key under which the
// sprite sheet test stores what it has read.
struct FrameEntry {
    std::string sheet;
    std::string name;
    Size size;
};

struct Manifest {
    std::vector<FileEntry> files;
    std::vector<std::string> sheets;
    std::vector<FrameEntry> frames;
    std::string fontName;
    std::vector<fs::path> fontCandidates;
};

// Reads one entry per line, the first word choosing the kind, as in "file a/b.png 40 60". Words
// are split at white space, so a path cannot contain a space. An unreadable manifest is reported
// with EXPECT, because ASSERT cannot leave a function that returns a value; the result is then
// empty.
Manifest readManifest() {
    Manifest m;
    std::ifstream in(MAHJONG_RESOURCE_MANIFEST);
    EXPECT_TRUE(in) << "cannot read " << MAHJONG_RESOURCE_MANIFEST;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        // A blank line fails the extraction and is skipped. A comment needs only '#' as the first
        // character of its first word, so "#file" is skipped too.
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "file") {
            FileEntry e;
            words >> e.path;
            Size s;
            // Both numbers must parse before the size is kept; a line with just one number counts
            // as having no size.
            if (words >> s.w >> s.h) e.size = s;
            m.files.push_back(e);
        } else if (kind == "sheet") {
            std::string path;
            words >> path;
            m.sheets.push_back(path);
        } else if (kind == "frame") {
            FrameEntry f;
            words >> f.sheet >> f.name >> f.size.w >> f.size.h;
            m.frames.push_back(f);
        } else if (kind == "font") {
            words >> m.fontName;
            // Whatever follows the font name on the line is a list of places on the system where
            // the font may be found instead.
            std::string candidate;
            while (words >> candidate) m.fontCandidates.emplace_back(candidate);
        } else {
            // The failure does not stop the reading, so one run reports each unknown line.
            ADD_FAILURE() << "unknown manifest line: " << line;
        }
    }
    return m;
}

const Manifest& manifest() {
    // The file is read once, at the first call, so a reading failure is charged to whichever test
    // asks first and is not repeated in later ones.
    static const Manifest m = readManifest();
    return m;
}

fs::path root() { return services::Files::findResourceRoot(); }

// Sets up the lookup with the game's own search paths in the game's order; a list written out here
// could pass while the game finds another file.
services::Files gameFiles() {
    services::Files files(root());
    files.setSearchPaths(services::Files::gameSearchPaths());
    return files;
}

// Width and height from a PNG's header chunk; nullopt when it is not a PNG.
std::optional<Size> pngSize(const fs::path& path) {
    const auto bytes = services::readWholeFile(path);
    // The escape \x89 ends at the P, which is not a hex digit, and the text holds no zero byte, so
    // the string keeps all 8 bytes.
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4). The length test must come first, because compare throws when its start
    // lies beyond the end of the data.
    if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, signature) != 0 ||
        bytes->compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // PNG numbers are stored high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The cast to
    // unsigned char keeps a byte such as 0x80 from being sign-extended where char is signed, which
    // would set all the higher bits.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>((*bytes)[at + i]);
        return static_cast<int>(v);
    };
    return Size{be32(16), be32(20)};
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// The copy of a picture or sheet drawn at twice the size: a/b.png -> a/b@2x.png.
std::string doubled(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "@2x" + p.extension().string())).generic_string();
}

TEST(ResourceFiles, EveryNamedFileIsFoundInItsOwnFolder) {
    // The game asks for bare names; an earlier search path holding a file of the same
    // name would shadow the one meant.
    const services::Files files = gameFiles();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(manifest().files.empty());
    for (const FileEntry& e : manifest().files) {
        const auto found = files.fullPathFor(fileName(e.path));
        if (!found) {
            ADD_FAILURE() << e.path << " is missing";
            continue;
        }
        // Both sides are brought to canonical form, so a symbolic link or a ".." in a search path
        // does not count as a different folder.
        EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(root() / e.path))
            << fileName(e.path) << " is found in the wrong folder";
    }
}

TEST(ResourceFiles, PicturesHaveTheSizesTheLayoutsExpect) {
    for (const FileEntry& e : manifest().files) {
        if (fs::path(e.path).extension() != ".png") continue;
        // The picture is opened by its full path, not through the search paths, so a shadowed name
        // cannot affect the measurement.
        const auto size = pngSize(root() / e.path);
        if (!size) {
            ADD_FAILURE() << e.path << " is missing or not a PNG";
            continue;
        }
        if (e.size) {
            EXPECT_EQ(*size, *e.size) << e.path << " is " << size->w << " x " << size->h;
        }
    }
}

// Checks the opposite direction to the lookup test: what lies on disk must be named. The allowed
// set is the listed files, the @2x copies of the pictures, and four files for each sheet: list,
// texture, and the doubled copy of both.
TEST(ResourceFiles, TheFolderHoldsOnlyNamedFilesOfModestSize) {
    std::set<std::string> known;
    for (const FileEntry& e : manifest().files) {
        known.insert(e.path);
        if (fs::path(e.path).extension() == ".png") known.insert(doubled(e.path));
    }
    for (const std::string& sheet : manifest().sheets) {
        // The texture is expected beside its list under the same stem, so a/b.plist allows
        // a/b.png.
        const std::string texture = fs::path(sheet).replace_extension(".png").string();
        for (const std::string& name : {sheet, texture, doubled(sheet), doubled(texture)}) known.insert(name);
    }
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        if (!entry.is_regular_file()) continue;
        // The path is made relative with forward slashes, because the set is searched by exact
        // text.
        const std::string rel = fs::relative(entry.path(), root()).generic_string();
        EXPECT_TRUE(known.count(rel)) << rel << " is not in the manifest";
        // The limit is strict: a file of exactly 1048576 bytes already fails.
        EXPECT_LT(entry.file_size(), 1024u * 1024u) << rel << " is over 1 MB";
    }
}

TEST(ResourceFiles, SoundsAreMp3Streams) {
    for (const FileEntry& e : manifest().files) {
        if (fs::path(e.path).extension() != ".mp3") continue;
        const auto bytes = services::readWholeFile(root() / e.path);
        // The size is checked before the first bytes are read; ASSERT ends the test here, so later
        // sounds are not examined after a missing one.
        ASSERT_TRUE(bytes && bytes->size() > 4) << e.path;
        const auto b0 = static_cast<unsigned char>((*bytes)[0]);
        const auto b1 = static_cast<unsigned char>((*bytes)[1]);
        const bool id3 = bytes->compare(0, 3, "ID3") == 0;
        // A frame begins with eleven set bits: the whole first byte and the top three bits of the
        // second. For FF FB, FB & E0 is E0, so it passes. A file with an ID3 tag in front starts
        // with the tag instead.
        const bool frameSync = b0 == 0xFF && (b1 & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || frameSync) << e.path << " does not start an MP3 stream";
    }
}

// One property-list sheet: frame rectangles by name, and the texture it names.
struct Sheet {
    // The origin borrows the Size type, so its w is the x coordinate and its h the y coordinate.
    std::map<std::string, std::pair<Size, Size>> frames;  // name -> (origin, size)
    std::string texture;
    Size textureSize;
};

// A property-list dictionary holds keys and values as alternating siblings, so the value is the
// node right after its key. A missing key gives a null node, on which pugixml calls are harmless
// and yield empty results; callers can therefore chain lookups and test only the end.
pugi::xml_node valueFor(pugi::xml_node dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (k.text().as_string() == key) return k.next_sibling();
    }
    return {};
}

// Returns nullopt and fills the error text at the first problem; on success the error text is left
// untouched.
std::optional<Sheet> readSheet(const fs::path& path, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        error = parsed.description();
        return std::nullopt;
    }
    const pugi::xml_node top = doc.child("plist").child("dict");
    const pugi::xml_node frames = valueFor(top, "frames");
    const pugi::xml_node metadata = valueFor(top, "metadata");
    if (!frames || !metadata) {
        error = "no frames or metadata";
        return std::nullopt;
    }
    Sheet sheet;
    sheet.texture = valueFor(metadata, "textureFileName").text().as_string();
    // sscanf returns how many numbers it converted. "{512,256}" gives 2, while a missing entry
    // reads as an empty string and fails the test.
    if (std::sscanf(valueFor(metadata, "size").text().as_string(), "{%d,%d}", &sheet.textureSize.w,
                    &sheet.textureSize.h) != 2) {
        error = "no texture size";
        return std::nullopt;
    }
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        Size origin, size;
        const char* rect = valueFor(k.next_sibling(), "frame").text().as_string();
        // "{{2,4},{40,60}}" is a frame of 40 x 60 whose corner is at x 2, y 4; all four numbers
        // must convert.
        if (std::sscanf(rect, "{{%d,%d},{%d,%d}}", &origin.w, &origin.h, &size.w, &size.h) != 4) {
            error = std::string("bad frame rectangle for ") + k.text().as_string();
            return std::nullopt;
        }
        sheet.frames[k.text().as_string()] = {origin, size};
    }
    return sheet;
}

TEST(SpriteSheets, HoldEveryFrameTheGameNamesInsideTheirTexture) {
    // The exact count also stops an empty manifest from passing without a single sheet being
    // opened.
    ASSERT_EQ(manifest().sheets.size(), 4u);
    std::map<std::string, Sheet> sheets;
    std::map<std::string, std::string> owner;  // frame name -> sheet
    for (const std::string& path : manifest().sheets) {
        std::string error;
        const auto sheet = readSheet(root() / path, error);
        ASSERT_TRUE(sheet.has_value()) << path << ": " << error;
        // The texture name inside a list is relative to the folder of that list.
        const fs::path texture = (root() / path).parent_path() / sheet->texture;
        const auto size = pngSize(texture);
        ASSERT_TRUE(size.has_value()) << path << " names a missing texture " << sheet->texture;
        EXPECT_EQ(*size, sheet->textureSize) << sheet->texture;
        for (const auto& [name, rect] : sheet->frames) {
            const auto& [origin, frame] = rect;
            EXPECT_TRUE(origin.w >= 0 && origin.h >= 0 && origin.w + frame.w <= size->w &&
                        origin.h + frame.h <= size->h)
                << name << " lies outside " << sheet->texture;
            // the frame cache is keyed by name alone
            const auto [it, fresh] = owner.emplace(name, path);
            // emplace leaves an existing entry alone, so on a clash the iterator still names the
            // sheet that had the frame first.
            EXPECT_TRUE(fresh) << name << " is in both " << it->second << " and " << path;
        }
        sheets[fs::path(path).stem().string()] = *sheet;
    }
    // Runs after all sheets are loaded, because the frame lines may refer to them in any order.
    for (const FrameEntry& f : manifest().frames) {
        ASSERT_TRUE(sheets.count(f.sheet)) << "no sheet " << f.sheet;
        const auto& frames = sheets[f.sheet].frames;
        const auto it = frames.find(f.name);
        ASSERT_NE(it, frames.end()) << f.sheet << " has no frame " << f.name;
        EXPECT_EQ(it->second.second, f.size) << f.name;
    }
}

TEST(ResourceFiles, EveryPictureHasACopyAtTwiceItsSize) {
    for (const FileEntry& e : manifest().files) {
        if (fs::path(e.path).extension() != ".png") continue;
        const auto one = pngSize(root() / e.path);
        const auto two = pngSize(root() / doubled(e.path));
        if (!one || !two) {
            ADD_FAILURE() << doubled(e.path) << " or its 1x picture is missing or not a PNG";
            continue;
        }
        // The parentheses around the braced value keep the preprocessor from taking its comma as a
        // separator of macro arguments.
        EXPECT_EQ(*two, (Size{2 * one->w, 2 * one->h})) << doubled(e.path) << " is " << two->w << " x " << two->h;
    }
}

TEST(SpriteSheets, TheDoubledSheetsHoldTheSameFramesAtTwiceTheirRectangles) {
    for (const std::string& path : manifest().sheets) {
        std::string error;
        const auto one = readSheet(root() / path, error);
        ASSERT_TRUE(one.has_value()) << path << ": " << error;
        const auto two = readSheet(root() / doubled(path), error);
        ASSERT_TRUE(two.has_value()) << doubled(path) << ": " << error;
        // each list names its own texture beside it, so a 1x list never draws from a 2x texture
        EXPECT_EQ(two->texture, doubled(one->texture)) << doubled(path);
        const auto size = pngSize((root() / path).parent_path() / two->texture);
        ASSERT_TRUE(size.has_value()) << doubled(path) << " names a missing texture " << two->texture;
        EXPECT_EQ(*size, (Size{2 * one->textureSize.w, 2 * one->textureSize.h})) << two->texture;
        EXPECT_EQ(*size, two->textureSize) << two->texture;
        // Equal counts, together with finding each 1x name below, mean that the doubled list has
        // no extra frames either.
        EXPECT_EQ(two->frames.size(), one->frames.size()) << doubled(path);
        for (const auto& [name, rect] : one->frames) {
            const auto it = two->frames.find(name);
            if (it == two->frames.end()) {
                ADD_FAILURE() << doubled(path) << " has no frame " << name;
                continue;
            }
            const auto& [origin, frame] = rect;
            // Corners double along with sizes: a 10 x 20 frame at (3,5) must become 20 x 40 at
            // (6,10), so both textures need the same arrangement.
            EXPECT_EQ(it->second.first, (Size{2 * origin.w, 2 * origin.h})) << name << " in " << doubled(path);
            EXPECT_EQ(it->second.second, (Size{2 * frame.w, 2 * frame.h})) << name << " in " << doubled(path);
        }
    }
}

TEST(DataFiles, AdvertisingConfigurationHasTheFourRates) {
    const auto text = gameFiles().readText("ios_mahjongg.json");
    ASSERT_TRUE(text.has_value());
    picojson::value root;
    // parse returns its error message, and an empty one means success.
    const std::string error = picojson::parse(root, *text);
    ASSERT_TRUE(error.empty()) << error;
    const std::vector<std::vector<std::string>> paths = {
        {"ad_spots", "interstitial", "ads", "ad_generation10743", "rate"},
        {"ad_spots", "interstitial", "ads", "admob10745", "rate"},
        {"ad_spots", "banner", "ads", "ad_generation10741", "rate"},
        {"ad_spots", "banner", "ads", "admob10746", "rate"},
    };
    for (const auto& path : paths) {
        // The pointer steps down the tree without copying; it points into root, which outlives the
        // loop.
        const picojson::value* v = &root;
        for (const std::string& key : path) {
            // The type is checked before get, which must not be called for a type the value does
            // not hold.
            ASSERT_TRUE(v->is<picojson::object>()) << "no object above " << key;
            const auto& object = v->get<picojson::object>();
            const auto it = object.find(key);
            ASSERT_NE(it, object.end()) << "missing " << key;
            v = &it->second;
        }
        // A whole number such as 50 passes, a quoted "50" does not.
        EXPECT_TRUE(v->is<double>()) << path[1] << "/" << path[3] << " is not a number";
    }
}

TEST(DataFiles, YakuListPageIsSelfContainedAndListsEveryRole) {
    const auto page = gameFiles().readText("index.html");
    ASSERT_TRUE(page.has_value());
    // These are plain substring searches over the whole page, so even a web address in visible
    // text or in a comment fails.
    for (const char* outside : {"<script", "http:", "https:", "src=", "url(", "@import"}) {
        EXPECT_EQ(page->find(outside), std::string::npos) << "the page uses " << outside;
    }
    for (int role = 0; role < 44; ++role) {
        // The closing quote belongs to the search text; without it role 4 would be satisfied by
        // the row of role 40.
        const std::string row = "data-role=\"" + std::to_string(role) + "\"";
        EXPECT_NE(page->find(row), std::string::npos) << "no row for role " << role;
    }
    EXPECT_EQ(page->find("data-role=\"44\""), std::string::npos);
}

TEST(DataFiles, YakuListPageAgreesWithTheYakuCatalogue) {
    // The page is written by the resource generator, the catalogue by hand in the rules;
    // a yaku renamed or rescored in one must not leave the other behind. An open hand may
    // show "—" where the yaku needs a closed hand.
    const auto page = gameFiles().readText("index.html");
    ASSERT_TRUE(page.has_value());
    // The groups are the role number, the name, the closed han and the open han. Cells may not
    // contain nested tags, and a row with a different layout is simply not matched.
    const std::regex row(
        R"re(<tr data-role="(\d+)"><td class="name">([^<]*)</td><td class="han[^"]*">([^<]*)</td>)re"
        R"re(<td class="han[^"]*">([^<]*)</td>)re");
    auto han = [](int value) { return std::to_string(value) + "翻"; };
    int rows = 0;
    for (std::sregex_iterator it(page->begin(), page->end(), row), end; it != end; ++it, ++rows) {
        const auto role = static_cast<Enums::Role>(std::stoi((*it)[1]));
        const Structs::RoleDirection closed(role, false);
        const Structs::RoleDirection open(role, true);
        EXPECT_EQ((*it)[2].str(), closed.name) << "role " << static_cast<int>(role);
        EXPECT_EQ((*it)[3].str(), han(closed.point)) << closed.name << " closed";
        const std::string shown = (*it)[4].str();
        EXPECT_TRUE(shown == "—" || shown == han(open.point)) << closed.name << " open shows " << shown;
    }
    // Catches rows the pattern passed over, which would otherwise go unchecked in silence.
    EXPECT_EQ(rows, 44);
}

TEST(DataFiles, TheLabelFontIsFoundHereOrOnTheSystem) {
    const Manifest& m = manifest();
    ASSERT_FALSE(m.fontName.empty());
    // One place is enough: the search paths are tried first, then the system paths from the
    // manifest.
    bool found = gameFiles().fullPathFor(m.fontName).has_value();
    for (const fs::path& candidate : m.fontCandidates) found = found || fs::is_regular_file(candidate);
    EXPECT_TRUE(found) << m.fontName << " is not shipped; install fonts-noto-cjk for Noto Sans CJK JP";
}

}  // namespace
