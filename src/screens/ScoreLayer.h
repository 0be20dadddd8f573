#pragma once

#include <array>
#include <functional>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "records/Enums.h"
#include "records/Structs.h"

/// One seat's panel of the score change screen: rank icon, name and points, and the
/// arrow with the seat's change that slides out of it. Positioned by its centre.
class ScorePlayerLayer : public engine::Node {
public:
    /// The panel of seat as it stands (score is the "old" score the update compares with).
    static ScorePlayerLayer* create(const Structs::PlayerScore& score, Enums::PlayerPosition seat);
    ScorePlayerLayer() = default;

    /// Shows the change: an up arrow "+1,000" sliding out of the top, a down arrow
    /// "-1,000" out of the bottom (after 0.5 s, over 0.5 s); nothing for 0.
    void showDiff(int diff);
    /// Shows the new standing: the points grow (a gain) or shrink (a loss) for 0.25 s, take
    /// the new value and return for 0.25 s; unchanged points just refresh after 0.25 s.
    /// Plays the Score effect once.
    void setScore(const Structs::PlayerScore& score);

    const Structs::PlayerScore& getOldScore() const { return old_; }
    engine::Sprite* getRankIcon() const { return rankIcon_; }
    engine::Label* getPointsLabel() const { return points_; }
    engine::Sprite* getArrow() const { return arrow_; }

    static constexpr int kScaleActionTag = 8201;

private:
    void update(const Structs::PlayerScore& score);

    Structs::PlayerScore old_;
    engine::Sprite* rankIcon_ = nullptr;
    engine::Label* points_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
};

/// The score change screen: the four seats' panels, and a close button. A modal
/// full-screen panel: it dims what is beneath (black at 178) and takes every touch outside
/// its own buttons, whether it is pushed on the scene's panel stack (with Veil::Clear, as
/// it dims itself) or added.
class ScoreLayer : public engine::ColorLayer {
public:
    /// After a hand whose change the match has paid into GameManager's allScore: shows
    /// the standings before it with the changes and, 1.5 s later, the standings as they
    /// are. The screen changes no points. closeCallback runs once, when the close button is first pressed; the
    /// screen stays until the caller removes it (pops it).
    static ScoreLayer* create(const Structs::ScoreFluctuation& change, std::function<void()> closeCallback);
    /// The standings as they are (the header's score button): no changes, no animation,
    /// no sound.
    static ScoreLayer* create(std::function<void()> closeCallback);
    ScoreLayer() = default;

    /// Makes and places the four panels from allScore.
    void setScore();
    /// The same, from these standings.
    void setScore(const Structs::AllScore& shown);
    ScorePlayerLayer* getPanel(Enums::PlayerPosition seat) const { return panels_[static_cast<size_t>(seat)]; }
    /// Named "close".
    engine::Node* getCloseButton() const { return closeButton_; }

    /// Runs once when the close button is pressed; with none set, the screen removes itself.
    std::function<void()> closeCallback;

    /// When the panels show the new standings, after the changes.
    static constexpr float kUpdateDelay = 1.5f;

protected:
    /// The dimming covers the whole visible area wherever the screen is placed (after an
    /// exhaustive draw the match places it 50 higher, with the draw banner).
    void draw(engine::RenderContext& ctx, const engine::Affine& world, float alpha, engine::Color3B color) override;

private:
    void build();
    void apply(const Structs::ScoreFluctuation& change);

    std::array<ScorePlayerLayer*, 4> panels_{};
    engine::Node* closeButton_ = nullptr;
};
