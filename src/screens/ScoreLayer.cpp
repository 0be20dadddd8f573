#include "screens/ScoreLayer.h"

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Render.h"
#include "records/Common.h"
#include "screens/ScreenParts.h"
#include "services/Log.h"
#include "sound/SoundManager.h"
#include "table_state/GameManager.h"

using services::format;

ScorePlayerLayer* ScorePlayerLayer::create(const Structs::PlayerScore& score, Enums::PlayerPosition seat) {
    auto* panel = engine::makeNode<ScorePlayerLayer>();
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->old_ = score;

    engine::Sprite* frame = engine::Sprite::create("score_frame.png");
    // The fallback size keeps the panel's layout usable when the frame picture is not there.
    const engine::Size p = frame != nullptr ? frame->getContentSize() : engine::Size{290, 150};
    panel->setContentSize(p);
    if (frame != nullptr) {
        frame->setPosition(p.width / 2, p.height / 2);
        panel->addChild(frame, 0);
    }

    panel->rankIcon_ = engine::Sprite::create(format("icon_rank%d.png", score.rank));
    float iconRight = 5;
    if (panel->rankIcon_ != nullptr) {
        const engine::Size i = panel->rankIcon_->getContentSize();
        panel->rankIcon_->setPosition(5 + i.width / 2, p.height - 5 - i.height / 2);
        panel->addChild(panel->rankIcon_, 1);
        iconRight = 5 + i.width;
    }

    engine::Label* name = ScreenParts::label(Common::getPlayerName(seat), 24);
    const engine::Size n = name->getContentSize();
    // The name is centred in the space right of the rank icon. With a panel 290 wide and an icon
    // 50 wide, iconRight is 55 and the centre falls at (60 + 290) / 2 = 175.
    name->setPosition((iconRight + 5 + p.width) / 2, p.height - 15 - n.height / 2);
    panel->addChild(name, 1);

    panel->points_ = ScreenParts::label(Common::getIntForStringWithComma(score.score), 48);
    panel->points_->setAnchorPoint({0.5f, 0.85f});
    panel->points_->setPosition(p.width / 2, panel->points_->getContentSize().height / 2 + 30);
    panel->addChild(panel->points_, 1);
    return panel;
}

// Slides an arrow carrying the difference out of the panel, upwards for a gain and downwards for a
// loss. A seat whose score did not change gets no arrow.
void ScorePlayerLayer::showDiff(int diff) {
    if (diff == 0) return;
    const bool up = diff > 0;
    arrow_ = engine::Sprite::create(up ? "score_anime_up.png" : "score_anime_down.png");
    if (arrow_ == nullptr) return;
    const engine::Size p = getContentSize();
    const engine::Size a = arrow_->getContentSize();
    // Behind the frame, so it comes into view as it slides out.
    arrow_->setPosition(p.width / 2, up ? p.height - a.height / 2 : a.height / 2);
    addChild(arrow_, -1);

    // The sign is written here and the number is passed as its magnitude, so -3900 becomes "-"
    // followed by the text for 3900.
    engine::Label* text = ScreenParts::label(
        (up ? "+" : "-") + Common::getIntForStringWithComma(up ? diff : -diff), 24);
    text->setPosition(a.width / 2, up ? a.height / 2 - 15 : a.height / 2);
    arrow_->addChild(text);

    // The arrow starts with its outer edge on the panel's edge and ends with its inner edge there.
    // For a gain on a panel 150 high with an arrow 60 high, its centre moves from 120 to 180.
    const engine::Vec2 out{p.width / 2, up ? p.height + a.height / 2 : -a.height / 2};
    arrow_->run(engine::Sequence::create(engine::Delay::create(0.5f), engine::MoveTo::create(0.5f, out)));
}

void ScorePlayerLayer::setScore(const Structs::PlayerScore& score) {
    SoundManager::getInstance()->startSe(Enums::SoundEffectType::Score);
    // Stops a run still in progress under the same tag, so two sequences do not drive the label's
    // scale together.
    points_->stopActionByTag(kScaleActionTag);
    engine::ActionPtr action;
    // The score is captured by value because the text changes 0.25 s later, after the caller's
    // reference may have gone.
    const auto refresh = engine::Call::create([this, score] { update(score); });
    // The comparison is with the score the panel was created with; update() leaves old_ alone. An
    // unchanged score still needs the refresh, since the rank may have moved, and waits 0.25 s to
    // change in step with the other panels.
    if (score.score == old_.score) {
        action = engine::Sequence::create(engine::Delay::create(0.25f), refresh);
    } else {
        // Going from 25000 to 33000 swells the digits to 1.5, swaps them at the peak and shrinks
        // them back to 1; a loss dips to 0.5 instead.
        const float grow = score.score > old_.score ? 1.5f : 0.5f;
        action = engine::Sequence::create(engine::ScaleTo::create(0.25f, grow), refresh,
                                          engine::ScaleTo::create(0.25f, 1.0f));
    }
    action->setTag(kScaleActionTag);
    points_->run(action);
}

void ScorePlayerLayer::update(const Structs::PlayerScore& score) {
    if (rankIcon_ != nullptr) rankIcon_->setTexture(format("icon_rank%d.png", score.rank));
    points_->setString(Common::getIntForStringWithComma(score.score));
}

// build() must come before apply(): it creates the panels apply() uses, and they have to read the
// standings before the change is added.
ScoreLayer* ScoreLayer::create(const Structs::ScoreFluctuation& change, std::function<void()> closeCallback) {
    auto* layer = engine::makeNode<ScoreLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->build();
    layer->apply(change);
    return layer;
}

// Shows the current standings as they are, with no arrows and no change to the shared scores.
ScoreLayer* ScoreLayer::create(std::function<void()> closeCallback) {
    auto* layer = engine::makeNode<ScoreLayer>();
    layer->closeCallback = std::move(closeCallback);
    layer->build();
    return layer;
}

void ScoreLayer::build() {
    const engine::Size v = engine::App::shared().visibleSize();
    ScreenParts::makeModal(this);
    setScore();

    engine::Button* close = ScreenParts::onceButton("btn_close_off.png", "btn_close_on.png",
                                                    Enums::SoundEffectType::Cancel, [this] {
                                                        // With a callback set, the button leaves the layer
                                                        // in place, so taking it off the screen is up to the
                                                        // callback; without one the layer removes itself.
                                                        if (closeCallback) {
                                                            closeCallback();
                                                        } else {
                                                            removeFromParent();
                                                        }
                                                    });
    if (close != nullptr) {
        const engine::Size b = close->getContentSize();
        close->setName("close");
        close->setPosition(v.width - b.width / 2 - 20, b.height / 2 + 160);
        addChild(close, 2);
    }
    closeButton_ = close;
}

void ScoreLayer::draw(engine::RenderContext& ctx, const engine::Affine& world, float alpha, engine::Color3B color) {
    // From the visible area's bottom left (in this layer's space) across the whole area.
    const engine::Vec2 origin = world.inverse().apply({0, 0});
    const engine::Affine screen = world * engine::Affine{1, 0, 0, 1, origin.x, origin.y};
    ctx.fillRect(engine::App::shared().visibleSize(), screen, {color.r, color.g, color.b, 255}, alpha);
}

void ScoreLayer::setScore() { setScore(GameManager::getInstance()->allScore); }

void ScoreLayer::setScore(const Structs::AllScore& all) {
    const engine::Size v = engine::App::shared().visibleSize();
    const engine::Vec2 places[4] = {
        {v.width / 2, v.height / 4 + 100},      // self
        {3 * v.width / 4, v.height / 2 + 100},  // right
        {v.width / 2, 3 * v.height / 4 + 100},  // front
        {v.width / 4, v.height / 2 + 100},      // left
    };
    for (int s = 0; s < 4; ++s) {
        const auto seat = static_cast<Enums::PlayerPosition>(s);
        if (panels_[static_cast<size_t>(s)] != nullptr) panels_[static_cast<size_t>(s)]->removeFromParent();
        ScorePlayerLayer* panel = ScorePlayerLayer::create(all.at(seat), seat);
        panel->setPosition(places[s]);
        addChild(panel, 1);
        panels_[static_cast<size_t>(s)] = panel;
    }
}

void ScoreLayer::apply(const Structs::ScoreFluctuation& change) {
    // The match has paid the change already: the panels show the standings before it,
    // then these.
    const Structs::AllScore after = GameManager::getInstance()->allScore;
    Structs::AllScore before = after;
    for (int s = 0; s < 4; ++s) {
        const auto seat = static_cast<Enums::PlayerPosition>(s);
        before.at(seat).score -= change.at(seat);
    }
    before.setRank();
    setScore(before);
    for (int s = 0; s < 4; ++s) {
        const auto seat = static_cast<Enums::PlayerPosition>(s);
        panels_[static_cast<size_t>(s)]->showDiff(change.at(seat));
    }
    run(engine::Sequence::create(engine::Delay::create(kUpdateDelay), engine::Call::create([this, after] {
                                     for (int s = 0; s < 4; ++s) {
                                         panels_[static_cast<size_t>(s)]->setScore(
                                             after.at(static_cast<Enums::PlayerPosition>(s)));
                                     }
                                 })));
}
