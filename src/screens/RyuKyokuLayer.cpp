/*
 * Shows a dark band with an announcement picture that fades in, holds and fades out. Creation only
 * places both at zero opacity; startFade then runs two action sequences of equal length side by
 * side, and the band's sequence ends by calling the caller's function.
 */
#include "screens/RyuKyokuLayer.h"

#include "engine/Action.h"
#include "engine/App.h"

RyuKyokuLayer* RyuKyokuLayer::create(bool /*flag*/) {
    const engine::Size v = engine::App::shared().visibleSize();
    auto* layer = engine::makeNode<RyuKyokuLayer>();
    layer->initColor({0, 0, 0, 0});
    layer->setContentSize({v.width, v.height - 100});
    // Centred at (W/2, H/2 + 50): the band leaves the human's hand row in view.
    layer->setAnchorPoint({0.5f, 0.5f});
    // With a visible height of 1136 the band is 1036 high and centred at 618, so it covers 100 to
    // 1136.
    layer->setPosition(v.width / 2, v.height / 2 + 50);
    layer->banner_ = engine::Sprite::create("ryukyoku.png");
    if (layer->banner_ != nullptr) {
        layer->banner_->setPosition(v.width / 2, (v.height - 100) / 2);
        layer->banner_->setOpacity(0);
        layer->addChild(layer->banner_);
    }
    return layer;
}

void RyuKyokuLayer::startFade(std::function<void()> done) {
    if (started_) return;
    started_ = true;
    if (banner_ != nullptr) {
        banner_->run(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::Delay::create(1.0f),
                                              engine::FadeOut::create(0.5f)));
    }
    // The callback hangs on the band's sequence, so it still comes after 2 s when the picture
    // failed to load.
    run(engine::Sequence::create(engine::FadeTo::create(0.5f, 125), engine::Delay::create(1.0f),
                                 engine::FadeTo::create(0.5f, 0), engine::Call::create([done = std::move(done)] {
                                     if (done) done();
                                 })));
}
