/*
 * Shows one picture as a node: the factories and setters look up a frame by file or sheet name,
 * setFrame stores it, and draw hands it to the render context. A failed lookup gives null or false
 * and leaves an existing sprite as it was.
 */
#include "engine/Sprite.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return makeNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    SpriteFrame frame = frameForPicture(file);
    if (!frame.texture) return nullptr;
    auto* sprite = makeNode<Sprite>();
    sprite->setFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithFrame(const std::string& frameName) {
    // Only a leading # is cut off; setSpriteFrame takes its name as it stands.
    const std::string name = !frameName.empty() && frameName[0] == '#' ? frameName.substr(1) : frameName;
    const SpriteFrame* frame = SpriteSheets::shared().getSpriteFrame(name);
    if (frame == nullptr) {
        reportMissingPicture(name);
        return nullptr;
    }
    auto* sprite = makeNode<Sprite>();
    sprite->setFrame(*frame);
    return sprite;
}

bool Sprite::setTexture(const std::string& file) {
    SpriteFrame frame = frameForPicture(file);
    if (!frame.texture) return false;
    setFrame(frame);
    return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* frame = SpriteSheets::shared().getSpriteFrame(frameName);
    if (frame == nullptr) {
        reportMissingPicture(frameName);
        return false;
    }
    setFrame(*frame);
    return true;
}

void Sprite::setFrame(const SpriteFrame& frame) {
    frame_ = frame;
    // The untrimmed size is used, so frames trimmed differently keep the same box and do not shift
    // the layout.
    setContentSize(frame.originalSize);
}

void Sprite::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    ctx.drawFrame(frame_, world, alpha, color, blend_);
}

}  // namespace engine
