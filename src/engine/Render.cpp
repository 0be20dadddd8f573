/*
 * Turns node-space drawing into SDL calls. Each primitive joins the node's world transform with
 * designToScreen, then takes one of two paths: a plain rectangle copy or fill while the axes stay
 * straight, or two triangles for any other transform. Clip rectangles form a stack in output
 * pixels, and SDL is told the current one after each push and pop, so the two calls have to be
 * paired.
 */
#include "engine/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A quarter turn fails this test, as its b and c are about 1 in size, and so takes the triangle
// path.
bool axisAligned(const Affine& t) { return std::fabs(t.b) < 1e-4f && std::fabs(t.c) < 1e-4f; }

// Rounds to the nearest byte before clamping: half opacity is 127.5 and becomes 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void applyClip(SDL_Renderer* renderer, const std::vector<RenderContext::Clip>& clips) {
    if (clips.empty()) {
        // A null rectangle turns clipping off, so the whole output is open again once the last
        // clip is popped.
        SDL_RenderSetClipRect(renderer, nullptr);
    } else {
        const SDL_Rect r{clips.back().x, clips.back().y, clips.back().w, clips.back().h};
        SDL_RenderSetClipRect(renderer, &r);
    }
}

}  // namespace

void RenderContext::drawFrame(const SpriteFrame& frame, const Affine& world, float alpha, Color3B color,
                              BlendMode blend) const {
    if (!frame.texture || alpha <= 0.0f) return;
    SDL_Texture* texture = frame.texture->forRenderer(renderer);
    if (texture == nullptr) return;
    const std::uint8_t a = toByte(alpha * 255.0f);
    // An opaque picture at full opacity is copied, not blended (the table's background).
    const SDL_BlendMode mode = blend == BlendMode::Additive                 ? SDL_BLENDMODE_ADD
                               : (a == 255 && frame.texture->isOpaque()) ? SDL_BLENDMODE_NONE
                                                                           : SDL_BLENDMODE_BLEND;
    // Blend mode is state of the SDL texture, which all sprites using the picture share, so it is
    // set at each draw.
    SDL_SetTextureBlendMode(texture, mode);

    // The trimmed picture inside the node's content box (y up). pw × ph texture pixels
    // show as w × h design units (half as many on a @2x picture).
    const float pw = frame.rect.size.width;
    const float ph = frame.rect.size.height;
    const float density = frame.texture->density();
    const float w = pw / density;
    const float h = ph / density;
    // The offset is measured between the two centres. With an original width of 100, a trimmed
    // width of 60 and an offset of 5, the picture runs from 20 + 5 = 25 to 85.
    const float x0 = (frame.originalSize.width - w) / 2 + frame.offset.x;
    const float y0 = (frame.originalSize.height - h) / 2 + frame.offset.y;
    const Affine full = designToScreen * world;

    if (!frame.rotated && axisAligned(full)) {
        const Vec2 p0 = full.apply({x0, y0});
        const Vec2 p1 = full.apply({x0 + w, y0 + h});
        // The y flip swaps the corners, so the smaller coordinate becomes the origin and the size
        // is made positive. This loses any mirroring, which the flip flags below bring back.
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_Rect src{static_cast<int>(frame.rect.origin.x), static_cast<int>(frame.rect.origin.y),
                     static_cast<int>(pw), static_cast<int>(ph)};
        int flip = SDL_FLIP_NONE;
        if (full.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        // designToScreen flips y, so an upright picture has a negative d here; a positive one
        // means the node itself is mirrored vertically.
        if (full.d > 0) flip |= SDL_FLIP_VERTICAL;
        const int dw = static_cast<int>(std::lround(dst.w));
        const int dh = static_cast<int>(std::lround(dst.h));
        // Only the software renderer at a size other than the source comes here. While there is no
        // copy for this size yet, the call gives null and the picture is drawn scaled from the
        // full texture.
        if (software && (dw != src.w || dh != src.h)) {
            if (SDL_Texture* scaled = frame.texture->prescaled(renderer, src.x, src.y, src.w, src.h, dw, dh, frameNumber)) {
                texture = scaled;
                src = {0, 0, dw, dh};
                // Whole pixels, so the copy is a plain one and not scaled again.
                dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(dw), static_cast<float>(dh)};
                // The copy is a separate SDL texture with a blend mode of its own.
                SDL_SetTextureBlendMode(texture, mode);
            }
        }
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, a);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer, texture, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }

    // Any other transform: two triangles. Corners bottom-left, bottom-right, top-right,
    // top-left in node space, and where each lies in the texture.
    const float tw = static_cast<float>(frame.texture->width());
    const float th = static_cast<float>(frame.texture->height());
    const float sx = frame.rect.origin.x, sy = frame.rect.origin.y;
    Vec2 uv[4];
    if (!frame.rotated) {
        uv[0] = {sx, sy + ph}; uv[1] = {sx + pw, sy + ph}; uv[2] = {sx + pw, sy}; uv[3] = {sx, sy};
    } else {
        // Stored turned clockwise: the picture's bottom edge is the region's left edge.
        uv[0] = {sx, sy}; uv[1] = {sx, sy + pw}; uv[2] = {sx + ph, sy + pw}; uv[3] = {sx + ph, sy};
    }
    // Same order as uv, so that corner i and uv i belong together.
    const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = full.apply(corners[i]);
        v[i].position = {p.x, p.y};
        // Tint and opacity travel in the vertices on this path, which is why the texture's own
        // modulation is put back to neutral below.
        v[i].color = {color.r, color.g, color.b, a};
        v[i].tex_coord = {uv[i].x / tw, uv[i].y / th};
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    // The two triangles share the diagonal from bottom-left to top-right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
}

void RenderContext::fillRect(Size size, const Affine& world, Color4B color, float alpha) const {
    // Opacity comes from alpha alone; color.a is not read. An alpha that rounds to 0 draws
    // nothing.
    const std::uint8_t a = toByte(alpha * 255.0f);
    if (a == 0 || size.width <= 0 || size.height <= 0) return;
    const Affine full = designToScreen * world;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (axisAligned(full)) {
        const Vec2 p0 = full.apply({0, 0});
        const Vec2 p1 = full.apply({size.width, size.height});
        const SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, a);
        SDL_RenderFillRectF(renderer, &r);
        return;
    }
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = full.apply(corners[i]);
        v[i].position = {p.x, p.y};
        v[i].color = {color.r, color.g, color.b, a};
        v[i].tex_coord = {0, 0};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
}

void RenderContext::pushClip(Size size, const Affine& world) {
    const Rect box = (designToScreen * world).applyToRect({0, 0, size.width, size.height});
    // Rounds outward so that partly covered pixels stay visible: a box from 10.3 to 20.2 becomes
    // 10 to 21, 11 pixels wide.
    int x0 = static_cast<int>(std::floor(box.minX()));
    int y0 = static_cast<int>(std::floor(box.minY()));
    int x1 = static_cast<int>(std::ceil(box.maxX()));
    int y1 = static_cast<int>(std::ceil(box.maxY()));
    if (!clips.empty()) {
        const Clip& c = clips.back();
        // Cutting with the current clip means that a nested one can shrink the visible area but
        // not widen it.
        x0 = std::max(x0, c.x); y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w); y1 = std::min(y1, c.y + c.h);
    }
    // Clips that do not overlap would give a negative size: x0 = 50 and x1 = 40 are stored as
    // width 0. The entry is pushed even so, to keep the matching popClip in step.
    clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip(renderer, clips);
}

void RenderContext::popClip() {
    if (!clips.empty()) clips.pop_back();
    applyClip(renderer, clips);
}

}  // namespace engine
