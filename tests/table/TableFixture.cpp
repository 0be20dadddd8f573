#include "TableFixture.h"

#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace table_testing {

bool TableTest::shows(const engine::Sprite* sprite, const std::string& picture) {
    if (sprite == nullptr) return false;
    const engine::SpriteFrame expected = engine::frameForPicture(picture);
    const engine::SpriteFrame& actual = sprite->getFrame();
    return expected.texture && actual.texture == expected.texture && actual.rect == expected.rect;
}

std::vector<engine::Sprite*> spritesInDrawOrder(engine::Node* root) {
    std::vector<engine::Node*> nodes;
    root->collectInDrawOrder(nodes);
    std::vector<engine::Sprite*> sprites;
    for (engine::Node* n : nodes) {
        if (auto* s = dynamic_cast<engine::Sprite*>(n)) sprites.push_back(s);
    }
    return sprites;
}

}  // namespace table_testing
