/*
 * Puts a hand view into the state where a riichi discard is being chosen, and tells tests what is
 * drawn by comparing sprite frames and listing sprites in draw order.
 */
#include "TableFixture.h"

#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace table_testing {

void TableTest::startRiichiChoice(PiLayer& view) {
    view.data.piList = HandNotation::tiles("123m456p789s23s55p9m");
    Structs::TenpiData wait;
    wait.waitType = Enums::WaitType::Ryanmen;
    wait.waitPiList = {9, 12};
    wait.throwPiList = {8};
    view.data.piState.handState = 1;
    view.data.piState.tenpiList = {wait};
    view.isReachSelect = true;
    // Comes last because the layout has to reflect the hand, the wait and the selection flag set
    // above.
    view.updatePiImages();
}

bool TableTest::shows(const engine::Sprite* sprite, const std::string& picture) {
    if (sprite == nullptr) return false;
    const engine::SpriteFrame expected = engine::frameForPicture(picture);
    const engine::SpriteFrame& actual = sprite->getFrame();
    // A picture without a texture counts as not shown, even if the sprite has none either.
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
