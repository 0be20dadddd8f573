#pragma once

// The drawing side of a frame: how design coordinates map to the output and the few
// primitives nodes draw with. Used by the engine's nodes only.

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

struct SDL_Renderer;

namespace engine {

enum class BlendMode { Normal, Additive };

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    /// Design coordinates to output pixels (uniform scale, y flipped, letterbox offset).
    Affine designToScreen;
    /// Output clip rectangles (x, y, w, h in pixels, top-left origin); the last is current.
    struct Clip { int x, y, w, h; };
    std::vector<Clip> clips;
    /// The software renderer scales slowly: steady sizes are drawn from pre-scaled copies.
    bool software = false;
    std::uint64_t frameNumber = 0;

    /// Draws a frame's picture over the node-space rect at (x, y) of size w × h.
    void drawFrame(const SpriteFrame& frame, const Affine& world, float alpha, Color3B color, BlendMode blend) const;
    /// Fills the node-space rect (0, 0, size) with a colour at alpha (0..1).
    void fillRect(Size size, const Affine& world, Color4B color, float alpha) const;
    /// Narrows the clip to the output box of a node-space rect; popClip undoes it.
    void pushClip(Size size, const Affine& world);
    void popClip();
};

}  // namespace engine
