#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Render.h"
#include "engine/Texture.h"

namespace engine {

/// A picture: an image file or a frame of a loaded sprite sheet. Anchored at its centre;
/// its content size is the picture's size.
class Sprite : public Node {
public:
    /// From an image file found through the search paths; null when the file is missing.
    static Sprite* create(const std::string& file);
    /// From a frame of a loaded sheet ("#name" also accepted); null when no sheet has it.
    static Sprite* createWithFrame(const std::string& frameName);
    /// An empty sprite that shows nothing until given a picture.
    static Sprite* create();
    Sprite();

    /// Shows another image file (the frame size becomes the content size). False, and the
    /// picture unchanged, when the file is missing.
    bool setTexture(const std::string& file);
    bool setSpriteFrame(const std::string& frameName);
    void setFrame(const SpriteFrame& frame);
    const SpriteFrame& getFrame() const { return frame_; }

    /// Additive blending (source alpha, one): a glow that brightens what is beneath.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;

private:
    SpriteFrame frame_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
