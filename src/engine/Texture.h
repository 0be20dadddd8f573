#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

/// A picture. It keeps its pixels until the renderer's copy is made, when first drawn, so
/// pictures can be loaded before (or without) a window. A picture read from a file then
/// lets its pixels go (the renderer holds them), and reads the file again should the
/// renderer lose its copy; the software renderer, which scales from the pixels, and a
/// picture made in memory (a label) keep them.
class Texture {
public:
    /// Takes ownership of surface; null when surface is null.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    /// The picture in an image file; null, and why in *why, when it is missing, unreadable
    /// or past the limits of loadPictureSurface.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& file, std::string* why = nullptr);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Texture pixels per design unit: 2 for a @2x picture, which shows at the size of
    /// its 1x picture.
    float density() const { return density_; }
    void setDensity(float density) { density_ = density > 0 ? density : 1; }
    /// The pixels while they are kept (see the class comment); null once they went.
    SDL_Surface* surface() const { return surface_; }
    /// No pixel is see-through: drawn at full opacity it needs no blending.
    bool isOpaque() const { return opaque_; }
    /// The renderer's copy, made on first use (and again after the renderer changed or lost
    /// its textures). Null when it cannot be made.
    SDL_Texture* forRenderer(SDL_Renderer* renderer);
    /// Lets the pixels go when the renderer has its copy and a file can give them again
    /// (what forRenderer does on a renderer that is not the software one); true when they
    /// went.
    bool releasePixels();
    /// For the software renderer, which scales slowly: a copy of part of the picture
    /// already scaled to w × h, so that a tile drawn at the same size frame after frame
    /// is a plain copy. Null (draw it scaled) the first time a size is asked for, so a
    /// picture whose scale is being animated does not make a copy every frame.
    SDL_Texture* prescaled(SDL_Renderer* renderer, int srcX, int srcY, int srcW, int srcH, int w, int h,
                           std::uint64_t frame);

private:
    struct Scaled {
        int srcX, srcY, srcW, srcH, w, h;
        SDL_Texture* texture = nullptr;
        unsigned generation = 0;
        unsigned upload = 0;
        int uses = 0;
        std::uint64_t lastFrame = 0;
    };
    explicit Texture(SDL_Surface* surface);
    void dropScaled(Scaled& entry);
    /// The pixels, read again from the file when they went; false when they cannot be.
    bool havePixels();
    std::vector<Scaled> scaled_;
    SDL_Surface* surface_ = nullptr;
    std::filesystem::path file_;  ///< empty for a picture made in memory
    SDL_Texture* texture_ = nullptr;
    unsigned rendererGeneration_ = 0;
    unsigned uploadGeneration_ = 0;
    int width_ = 0;
    int height_ = 0;
    float density_ = 1;
    bool opaque_ = false;
};

/// A rectangle of a texture shown as one picture: a whole image file or one frame of a
/// sprite sheet (possibly stored rotated or trimmed in the sheet). The rect is in the
/// texture's pixels, the offset and size in design units (they differ on @2x pictures).
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;            ///< in texture pixels, top-left origin, unrotated width and height
    bool rotated = false; ///< stored turned 90 degrees clockwise in the sheet
    Vec2 offset;          ///< centre of the trimmed rect from the centre of the original, y up
    Size originalSize;    ///< the untrimmed size: the sprite's content size
};

/// Files::shared().fullPathFor, remembered by name (found or not) for as long as the
/// resources folder and the search paths stay as they are. Pictures, fonts and sounds
/// are asked for by name many times a second (a sheet frame is tried as a file first at
/// every tile laid out), and each fresh lookup tries every search path on the disk. A
/// name with a folder part, or an absolute path, is looked up afresh each time.
std::optional<std::filesystem::path> cachedPathFor(const std::string& name);

/// Loaded pictures by full path, found through the resource search paths. On a dense
/// output (see setPictureDensity) a name "x.png" is looked up as "x@2x.png" first.
class TextureStore {
public:
    static TextureStore& shared();
    /// The picture of that resource name; null when the file is missing or unreadable.
    std::shared_ptr<Texture> get(const std::string& name);
    std::shared_ptr<Texture> getPath(const std::filesystem::path& path);
    void clear();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::set<std::string> refused_;  ///< paths that could not be used, said once each
};

/// Frames of the loaded property-list sprite sheets, by frame name.
class SpriteSheets {
public:
    static SpriteSheets& shared();
    /// Loads every frame of a property-list sheet (its texture named by the sheet's
    /// metadata, else the sheet's name with ".png"). False, and nothing added, when the
    /// sheet or its texture is missing or malformed.
    bool loadSheet(const std::string& plistName);
    /// The frame of that name; null when no loaded sheet has it.
    const SpriteFrame* getSpriteFrame(const std::string& frameName) const;
    void clear();
    std::size_t size() const { return frames_.size(); }

private:
    bool loadSheetFile(const std::filesystem::path& file, const std::string& plistName, bool densePlist);
    std::unordered_map<std::string, SpriteFrame> frames_;
};

/// The frame of a whole image file, or of a sheet frame of that name (image files
/// first). Empty texture, and one message for that name, when neither exists. Found
/// frames are remembered by name until the search paths, the density, the loaded
/// pictures or the sheets change (a name with a folder part is looked up afresh).
SpriteFrame frameForPicture(const std::string& name);
/// One message on the log for each picture or frame name that cannot be found.
void reportMissingPicture(const std::string& name);

/// Decodes a picture file into a new surface (the caller frees it), within the picture
/// limits: no larger than services::limits::kPicture, a PNG no wider or taller than
/// kPictureSide pixels (read from its header, before anything is decoded). Null, with
/// the reason in *why, when it is refused or cannot be decoded.
SDL_Surface* loadPictureSurface(const std::filesystem::path& path, std::string* why);

/// The density pictures are loaded at: 2 when the output shows more than 1.25 pixels per
/// design unit (the app sets it from the window), else 1. Loaded pictures keep theirs.
void setPictureDensity(float density);
float pictureDensity();
/// "btn/ok.png" -> "btn/ok@2x.png".
std::string denseName(const std::string& name);

/// Bumped whenever the app makes a new renderer, so textures remake their copies.
unsigned currentRendererGeneration();
void bumpRendererGeneration();
/// The renderer lost the contents of its textures (a device reset): every texture
/// destroys its copy and makes it again at its next draw.
void texturesLost();

}  // namespace engine
