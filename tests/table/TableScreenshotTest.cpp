// Whole tables drawn offscreen and compared with pictures a person has looked at
// (tests/table/screens, kept at half size). When the table's look changes on purpose (new
// tile art, a layout change), run with MAHJONG_UPDATE_SCREENS=1 to write new pictures,
// look at every one of them, and commit them with the change.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TableFixture.h"
#include "TableScenes.h"

namespace {

namespace fs = std::filesystem;

// The picture at half size, each pixel the mean of a 2 × 2 block; null when unreadable.
SDL_Surface* halfSize(SDL_Surface* full) {
    if (full == nullptr) return nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(full);
    if (src == nullptr) return nullptr;
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, src->w / 2, src->h / 2, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < half->h; ++y) {
        for (int x = 0; x < half->w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                const auto* row = static_cast<const Uint8*>(src->pixels) + (2 * y + dy) * src->pitch;
                for (int dx = 0; dx < 2; ++dx) {
                    for (int c = 0; c < 3; ++c) sum[c] += row[(2 * x + dx) * 4 + c];
                }
            }
            auto* out = static_cast<Uint8*>(half->pixels) + y * half->pitch + x * 4;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<Uint8>(sum[c] / 4);
            out[3] = 255;
        }
    }
    SDL_FreeSurface(src);
    return half;
}

// Pixels differing by more than `tolerance` in some channel.
long differingPixels(SDL_Surface* a, SDL_Surface* b, int tolerance) {
    if (a->w != b->w || a->h != b->h) return static_cast<long>(a->w) * a->h;
    long count = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(ra[x * 4 + c] - rb[x * 4 + c]) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

class TableScreens : public table_testing::TableTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TableScreens, LooksAsThePictureAPersonApproved) {
    TableScenes::Table table;
    ASSERT_TRUE(TableScenes::build(scene, GetParam(), table));
    app().stepFrames(2);
    const fs::path shot = dir.path() / "shot.png";
    ASSERT_TRUE(app().saveScreenshot(shot));
    SDL_Surface* actual = halfSize(IMG_Load(shot.c_str()));
    ASSERT_NE(actual, nullptr);
    const fs::path reference = fs::path(MAHJONG_TABLE_SCREENS) / (GetParam() + ".png");
    const char* update = std::getenv("MAHJONG_UPDATE_SCREENS");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(reference.parent_path());
        ASSERT_EQ(IMG_SavePNG(actual, reference.c_str()), 0);
        SDL_FreeSurface(actual);
        GTEST_SKIP() << "wrote " << reference << ": look at it before committing it";
    }
    SDL_Surface* expected = IMG_Load(reference.c_str());
    ASSERT_NE(expected, nullptr) << "no picture " << reference << " (MAHJONG_UPDATE_SCREENS=1 writes it)";
    SDL_Surface* expectedRgba = SDL_ConvertSurfaceFormat(expected, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(expected);
    // Small differences of font rendering or scaling pass; a tile out of place does not
    // (a tile 2 units out of place differs in about 70 pixels).
    const long differing = differingPixels(actual, expectedRgba, 40);
    const long allowed = static_cast<long>(actual->w) * actual->h / 5000;
    if (differing > allowed) {
        const fs::path kept = fs::temp_directory_path() / ("table-" + GetParam() + ".png");
        IMG_SavePNG(actual, kept.c_str());
        ADD_FAILURE() << differing << " pixels differ from " << reference << " (at most " << allowed
                      << "); this run's picture: " << kept;
    }
    SDL_FreeSurface(actual);
    SDL_FreeSurface(expectedRgba);
}

INSTANTIATE_TEST_SUITE_P(Pages, TableScreens, ::testing::ValuesIn(TableScenes::pageNames()),
                         [](const auto& page) {
                             std::string name = page.param;
                             for (char& ch : name) if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
