#include "engine/Texture.h"

#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "services/Files.h"
#include "services/Log.h"

namespace engine {

namespace {

unsigned rendererGeneration = 1;
unsigned uploadGeneration = 1;
float density = 1;
// Bumped whenever what frameForPicture finds may change: the density, the loaded
// pictures or the sheets.
std::uint64_t pictureGeneration = 0;

// "{{x,y},{w,h}}" or "{x,y}" into numbers; false unless exactly `count` were read.
bool parseNumbers(const std::string& text, float* out, int count) {
    // Braces, commas and spaces are skipped, so "{{2,3},{40,50}}" with a count of 4 gives 2, 3, 40
    // and 50. Reading stops at count, and further numbers are ignored. On false, the numbers found
    // so far are already in out.
    int found = 0;
    const char* p = text.c_str();
    while (*p != '\0' && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            out[found++] = std::strtof(p, &end);
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

// A property-list <dict> as key -> value node.
std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> entries;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // The value is the node right after its key. These nodes are handles into the parsed
        // document, which has to outlive the map; a key given twice keeps its last value.
        pugi::xml_node value = key.next_sibling();
        if (value) entries[key.text().as_string()] = value;
    }
    return entries;
}

std::string stringOf(const std::map<std::string, pugi::xml_node>& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : std::string(it->second.text().as_string());
}

float numberOf(const std::map<std::string, pugi::xml_node>& d, const char* key) {
    auto it = d.find(key);
    // A missing key reads as 0, which the sheet loader takes as no offset or no original size.
    return it == d.end() ? 0.0f : it->second.text().as_float();
}

bool boolOf(const std::map<std::string, pugi::xml_node>& d, const char* key) {
    auto it = d.find(key);
    // A property list writes a boolean as an empty element called true or false, so the element's
    // name is the value. A missing key counts as false.
    return it != d.end() && std::string(it->second.name()) == "true";
}

}  // namespace

void setPictureDensity(float d) {
    // Only 1 and 2 are kept: 1.5 becomes 1 and 3 becomes 2. Remembered pictures go stale only when
    // the result differs from before.
    const float next = d >= 2.0f ? 2.0f : 1.0f;
    if (next != density) ++pictureGeneration;
    density = next;
}
float pictureDensity() { return density; }

std::string denseName(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

unsigned currentRendererGeneration() { return rendererGeneration; }
void bumpRendererGeneration() { ++rendererGeneration; }
void texturesLost() { ++uploadGeneration; }

namespace {

/// One pixel format for every picture: the output's, so copies need no conversion.
SDL_Surface* inOutputFormat(SDL_Surface* surface) {
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(surface);
            return converted;
        }
    }
    return surface;
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    // The texture takes over the surface and frees it in its destructor.
    return std::shared_ptr<Texture>(new Texture(surface));
}

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& file, std::string* why) {
    std::string ignored;
    std::shared_ptr<Texture> texture = fromSurface(loadPictureSurface(file, why != nullptr ? why : &ignored));
    if (texture) texture->file_ = file;
    return texture;
}

bool Texture::havePixels() {
    if (surface_ == nullptr && !file_.empty()) {
        std::string why;
        SDL_Surface* read = inOutputFormat(loadPictureSurface(file_, &why));
        if (read != nullptr && (read->w != width_ || read->h != height_)) {
            why = "its size changed on disk";
            SDL_FreeSurface(read);
            read = nullptr;
        }
        if (read == nullptr) {
            // Said once: the picture shows nothing from now on.
            services::debugLog("picture %s cannot be read again (%s); it shows nothing", file_.c_str(), why.c_str());
            file_.clear();
        }
        surface_ = read;
    }
    return surface_ != nullptr;
}

Texture::Texture(SDL_Surface* surface) : surface_(inOutputFormat(surface)), width_(surface_->w), height_(surface_->h) {
    opaque_ = true;
    if (surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surface_) == 0) {
        for (int y = 0; y < surface_->h && opaque_; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                if ((row[x] >> 24) != 0xFF) {
                    opaque_ = false;
                    break;
                }
            }
        }
        SDL_UnlockSurface(surface_);
    } else {
        opaque_ = false;
    }
}

Texture::~Texture() {
    // A texture of an older renderer went with that renderer.
    if (texture_ != nullptr && rendererGeneration_ == rendererGeneration) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    for (Scaled& entry : scaled_) dropScaled(entry);
    SDL_FreeSurface(surface_);
}

void Texture::dropScaled(Scaled& entry) {
    if (entry.texture != nullptr && entry.generation == rendererGeneration) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

SDL_Texture* Texture::prescaled(SDL_Renderer* renderer, int srcX, int srcY, int srcW, int srcH, int w, int h,
                                std::uint64_t frame) {
    constexpr std::size_t kMaxSizes = 8;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    auto it = std::find_if(scaled_.begin(), scaled_.end(), [&](const Scaled& e) {
        return e.srcX == srcX && e.srcY == srcY && e.srcW == srcW && e.srcH == srcH && e.w == w && e.h == h;
    });
    if (it == scaled_.end()) {
        if (scaled_.size() >= kMaxSizes) {
            auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                           [](const Scaled& a, const Scaled& b) { return a.lastFrame < b.lastFrame; });
            dropScaled(*oldest);
            scaled_.erase(oldest);
        }
        scaled_.push_back({srcX, srcY, srcW, srcH, w, h, nullptr, 0, 0, 1, frame});
        return nullptr;
    }
    it->lastFrame = frame;
    if (it->texture != nullptr && it->generation != rendererGeneration) it->texture = nullptr;
    if (it->texture != nullptr && it->upload != uploadGeneration) dropScaled(*it);
    if (it->texture == nullptr && ++it->uses >= 2 && havePixels()) {
        SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (copy == nullptr) return nullptr;
        SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(surface_, &previous);
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        SDL_Rect src{srcX, srcY, srcW, srcH};
        SDL_Rect dst{0, 0, w, h};
        SDL_BlitScaled(surface_, &src, copy, &dst);
        SDL_SetSurfaceBlendMode(surface_, previous);
        it->texture = SDL_CreateTextureFromSurface(renderer, copy);
        it->generation = rendererGeneration;
        it->upload = uploadGeneration;
        SDL_FreeSurface(copy);
    }
    return it->texture;
}

SDL_Texture* Texture::forRenderer(SDL_Renderer* renderer) {
    if (texture_ != nullptr && rendererGeneration_ == rendererGeneration) {
        if (uploadGeneration_ == uploadGeneration) return texture_;
        SDL_DestroyTexture(texture_);  // the same renderer, its contents lost
    }
    texture_ = nullptr;
    if (!havePixels()) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    rendererGeneration_ = rendererGeneration;
    uploadGeneration_ = uploadGeneration;
    // The renderer holds the pixels now; the file has them again when they are needed.
    if (!isSoftware(renderer)) releasePixels();
    return texture_;
}

bool Texture::releasePixels() {
    if (texture_ == nullptr || file_.empty() || surface_ == nullptr) return false;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return true;
}

TextureStore& TextureStore::shared() {
    static TextureStore cache;
    return cache;
}

std::optional<std::filesystem::path> cachedPathFor(const std::string& name) {
    static std::unordered_map<std::string, std::optional<std::filesystem::path>> found;
    static const services::Files* foundIn = nullptr;
    static std::uint64_t foundAt = 0;
    const services::Files& files = services::Files::shared();
    // Names with a folder part are looked up each time and stay out of the cache.
    if (name.find('/') != std::string::npos) return files.fullPathFor(name);
    // Misses are remembered as well, so a file that appears later is seen only once the revision
    // changes and the cache is emptied.
    if (foundIn != &files || foundAt != files.revision()) {
        found.clear();
        foundIn = &files;
        foundAt = files.revision();
    }
    if (auto it = found.find(name); it != found.end()) return it->second;
    return found[name] = files.fullPathFor(name);
}

std::shared_ptr<Texture> TextureStore::get(const std::string& name) {
    if (density >= 2.0f) {
        // On a dense output the @2x file goes first; one that is missing or unreadable falls
        // through to the plain name.
        if (const auto dense = cachedPathFor(denseName(name))) {
            if (auto texture = getPath(*dense)) {
                texture->setDensity(2);
                return texture;
            }
        }
    }
    const auto path = cachedPathFor(name);
    if (!path) return nullptr;
    return getPath(*path);
}

void TextureStore::clear() {
    // Sprites that hold one of these textures keep it alive; only later lookups load it anew.
    textures_.clear();
    ++pictureGeneration;
}

SDL_Surface* loadPictureSurface(const std::filesystem::path& path, std::string* why) {
    const auto bytes = services::readWholeFile(path, why, services::limits::kPicture);
    if (!bytes) return nullptr;
    // A PNG states its size first: a huge one is refused before it is decoded.
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes->size() >= 24 && std::equal(kPng, kPng + 8, reinterpret_cast<const unsigned char*>(bytes->data()))) {
        auto at = [&](std::size_t i) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes->data()) + i;
            return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
        };
        const std::uint32_t w = at(16), h = at(20);
        constexpr auto side = static_cast<std::uint32_t>(services::limits::kPictureSide);
        if (w > side || h > side) {
            *why = "it is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                   std::to_string(side) + " x " + std::to_string(side) + " a picture may have";
            return nullptr;
        }
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = in != nullptr ? IMG_Load_RW(in, 1) : nullptr;
    if (surface == nullptr) *why = IMG_GetError();
    return surface;
}

std::shared_ptr<Texture> TextureStore::getPath(const std::filesystem::path& path) {
    const std::string key = path.string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    if (!std::filesystem::exists(path)) return nullptr;  // looked for, not there: said by whoever asked
    std::string why;
    auto texture = Texture::fromFile(path, &why);
    if (texture) {
        textures_[key] = texture;
    } else if (refused_.insert(key).second) {
        services::debugLog("picture %s cannot be used: %s", key.c_str(), why.c_str());
    }
    return texture;
}

SpriteSheets& SpriteSheets::shared() {
    static SpriteSheets cache;
    return cache;
}

void SpriteSheets::clear() {
    frames_.clear();
    ++pictureGeneration;
}

bool SpriteSheets::loadSheet(const std::string& plistName) {
    const auto path = services::Files::shared().fullPathFor(plistName);
    if (!path) {
        reportMissingPicture(plistName);
        return false;
    }
    // On a dense output: the sheet's own @2x property list (frames in @2x pixels, the same
    // frame names), else its @2x texture under the 1x frames.
    if (density >= 2.0f) {
        if (const auto dense = services::Files::shared().fullPathFor(denseName(plistName))) {
            if (loadSheetFile(*dense, plistName, true)) return true;
        }
    }
    return loadSheetFile(*path, plistName, false);
}

bool SpriteSheets::loadSheetFile(const std::filesystem::path& file, const std::string& plistName, bool densePlist) {
    const std::optional<std::filesystem::path> path = file;
    if (const std::string refused = services::sizeRefusal(*path, services::limits::kSpriteSheet); !refused.empty()) {
        services::debugLog("sprite sheet %s cannot be used: %s", plistName.c_str(), refused.c_str());
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_file(path->c_str())) {
        services::debugLog("sprite sheet %s is not a readable property list", plistName.c_str());
        return false;
    }
    const auto root = dictEntries(doc.child("plist").child("dict"));
    const auto framesIt = root.find("frames");
    if (framesIt == root.end()) return false;

    std::string textureName;
    if (auto meta = root.find("metadata"); meta != root.end()) {
        const auto m = dictEntries(meta->second);
        textureName = stringOf(m, "realTextureFileName");
        if (textureName.empty()) textureName = stringOf(m, "textureFileName");
    }
    if (textureName.empty()) textureName = path->stem().string() + ".png";
    // The texture sits beside its sheet; a bare name elsewhere in the search paths too.
    std::shared_ptr<Texture> texture = TextureStore::shared().getPath(path->parent_path() / textureName);
    if (!texture) texture = TextureStore::shared().get(textureName);
    if (!texture) {
        services::debugLog("sprite sheet %s has no texture %s", plistName.c_str(), textureName.c_str());
        return false;
    }
    // k: texture pixels per unit of the list; u: design units per unit of the list.
    float k = 1, u = 1;
    if (densePlist) {
        u = 0.5f;
    } else if (density >= 2.0f) {
        auto dense = TextureStore::shared().getPath(path->parent_path() / denseName(textureName));
        if (dense && dense->width() == 2 * texture->width() && dense->height() == 2 * texture->height()) {
            texture = std::move(dense);
            k = 2;
        } else if (dense) {
            services::debugLog("sprite sheet %s: %s is not twice the size of %s; the 1x texture is used",
                               plistName.c_str(), denseName(textureName).c_str(), textureName.c_str());
        }
    }

    std::vector<std::pair<std::string, SpriteFrame>> loaded;
    for (const auto& [name, node] : dictEntries(framesIt->second)) {
        const auto f = dictEntries(node);
        SpriteFrame frame;
        frame.texture = texture;
        float r[4] = {0, 0, 0, 0};
        if (f.count("frame") != 0) {  // formats 1 to 3: "{{x,y},{w,h}}"
            if (!parseNumbers(stringOf(f, "frame"), r, 4)) return false;
            frame.rotated = boolOf(f, "rotated");
            float v[2] = {0, 0};
            if (parseNumbers(stringOf(f, "offset"), v, 2)) frame.offset = {v[0], v[1]};
            if (parseNumbers(stringOf(f, "sourceSize"), v, 2)) frame.originalSize = {v[0], v[1]};
        } else if (f.count("textureRect") != 0) {  // format 3 written by newer tools
            if (!parseNumbers(stringOf(f, "textureRect"), r, 4)) return false;
            frame.rotated = boolOf(f, "textureRotated");
            float v[2] = {0, 0};
            if (parseNumbers(stringOf(f, "spriteOffset"), v, 2)) frame.offset = {v[0], v[1]};
            if (parseNumbers(stringOf(f, "spriteSourceSize"), v, 2)) frame.originalSize = {v[0], v[1]};
        } else {  // format 0: separate keys
            r[0] = numberOf(f, "x");
            r[1] = numberOf(f, "y");
            r[2] = numberOf(f, "width");
            r[3] = numberOf(f, "height");
            frame.offset = {numberOf(f, "offsetX"), numberOf(f, "offsetY")};
            frame.originalSize = {numberOf(f, "originalWidth"), numberOf(f, "originalHeight")};
        }
        if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) frame.originalSize = {r[2], r[3]};
        for (float& v : r) v *= k;
        frame.rect = {r[0], r[1], r[2], r[3]};
        frame.offset = frame.offset * u;
        frame.originalSize = {frame.originalSize.width * u, frame.originalSize.height * u};
        const float usedW = frame.rotated ? r[3] : r[2];
        const float usedH = frame.rotated ? r[2] : r[3];
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + usedW > static_cast<float>(texture->width()) ||
            r[1] + usedH > static_cast<float>(texture->height())) {
            services::debugLog("sprite sheet %s: frame %s lies outside its texture", plistName.c_str(), name.c_str());
            return false;
        }
        loaded.emplace_back(name, frame);
    }
    texture->setDensity(k / u);
    for (auto& [name, frame] : loaded) frames_[name] = frame;
    ++pictureGeneration;
    return true;
}

const SpriteFrame* SpriteSheets::getSpriteFrame(const std::string& frameName) const {
    auto it = frames_.find(frameName);
    // The pointer leads into this store, so it must not be kept across clear.
    return it == frames_.end() ? nullptr : &it->second;
}

SpriteFrame frameForPicture(const std::string& name) {
    // Every tile laid out asks for its picture by name: the answer is remembered while
    // nothing it depends on changes.
    static std::unordered_map<std::string, SpriteFrame> found;
    static const services::Files* foundIn = nullptr;
    static std::uint64_t foundAt = 0, foundGeneration = 0;
    const services::Files& files = services::Files::shared();
    // Nothing tells which names a change touches, so all remembered answers are dropped together.
    if (foundIn != &files || foundAt != files.revision() || foundGeneration != pictureGeneration) {
        found.clear();
        foundIn = &files;
        foundAt = files.revision();
        foundGeneration = pictureGeneration;
    }
    const bool remembered = name.find('/') == std::string::npos;
    if (remembered) {
        if (auto it = found.find(name); it != found.end()) return it->second;
    }

    SpriteFrame frame;
    if (auto texture = TextureStore::shared().get(name)) {
        frame.rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        // Design units: a file 200 pixels wide with density 2 gets a width of 100.
        frame.originalSize = {frame.rect.size.width / texture->density(), frame.rect.size.height / texture->density()};
        frame.texture = std::move(texture);
        if (remembered) found[name] = frame;
        return frame;
    }
    if (const SpriteFrame* sheet = SpriteSheets::shared().getSpriteFrame(name)) {
        // Only when no file of that name exists: one that exists but cannot be read yet is
        // tried again next time.
        if (remembered && !cachedPathFor(name) && (density < 2.0f || !cachedPathFor(denseName(name)))) {
            found[name] = *sheet;
        }
        return *sheet;
    }
    // The miss is not remembered here, and the caller gets a frame without a texture, which draws
    // nothing.
    reportMissingPicture(name);
    return frame;
}

void reportMissingPicture(const std::string& name) {
    static std::set<std::string> reported;
    // The insert succeeds once for each name, so a picture asked for at every layout fills one log
    // line and not hundreds.
    if (reported.insert(name).second) services::debugLog("picture \"%s\" not found; it shows nothing", name.c_str());
}

}  // namespace engine
