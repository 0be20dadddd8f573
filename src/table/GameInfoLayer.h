#pragma once

#include <array>
#include <functional>
#include <optional>

#include "engine/Node.h"
#include "records/Enums.h"

namespace engine {
class Button;
class Label;
class Sprite;
}  // namespace engine
class SeatPlate;

/// The panel in the middle of the table: the stage ("東1局"), the human's seat wind, the
/// tiles left in the wall, the riichi and honba sticks, the dora indicators, a plate by
/// each seat on the edge facing it, the call switch and the yaku-list button; it also
/// draws the first dealer. 283 × 445,
/// positioned by its centre. It shows what the flow tells it and never reads the table
/// state by itself; the stick counts live in GameManager and change only through it.
class GameInfoLayer : public engine::Layer {
public:
    static GameInfoLayer* create();
    GameInfoLayer();
    bool init();

    /// The human's seat wind (from the dealer) and the stage, "東3局".
    void updateStage();
    /// The wall count: "残り%d".
    void updateRestLabel(int n);
    /// Builds the stick icons and their labels; called once by init.
    void setStick();
    /// Shows the stick counts the table state holds, after the rules have moved them.
    void updateSticks();
    /// Rebuilds the dora display: a face-down lower row and the indicators above it, face
    /// up up to GameManager's rinshanCount. Call after every draw and kan.
    void setDora();
    /// The dealer selection at the start of a match: the wind icon spins for 1.0 s, then
    /// the low two bits of the random source pick the human's seat wind and so the dealer,
    /// which `callback` is given, once (the match deals with it). A call while a selection
    /// is running is ignored.
    void startLeadSelect(std::function<void(Enums::PlayerPosition dealer)> callback);
    /// What the plate by a seat tells besides its wind.
    struct SeatFacts {
        int points = 25000;
        bool riichi = false;  ///< the seat has declared riichi
    };
    /// The four seat plates (SeatPlate), by seat position: the winds from the dealer, the
    /// facts given, the light on the seat whose turn it is (none: nullopt). Hidden until
    /// the first call.
    void showSeats(Enums::PlayerPosition dealer, const std::array<SeatFacts, 4>& seats,
                   std::optional<Enums::PlayerPosition> turn);
    SeatPlate* seatPlate(Enums::PlayerPosition seat) const { return plates_.at(static_cast<std::size_t>(seat)); }

    /// The background's centre in world coordinates (where the ron and tsumo buttons go).
    engine::Vec2 getButtonDisplayPosition() const;

    /// Runs when the yaku-list button is released.
    std::function<void()> listCallback;
    /// Runs after the call switch has flipped GameManager's squealEnable, with its new value.
    std::function<void(bool)> squealCallback;
    engine::Sprite* background = nullptr;
    engine::Node* doraLayer = nullptr;

    engine::Button* squealButton() const { return squealButton_; }
    engine::Button* listButton() const { return listButton_; }
    /// Tag of the dealer selection's delay on the panel.
    static constexpr int kLeadSelectTag = 7401;

    /// Shows the call switch as GameManager's squealEnable stands (the settings may have
    /// changed it).
    void showSquealPictures();

private:
    engine::Label* stickLabel(bool hundred) const;
    void addSeatPlates();
    engine::Button* squealButton_ = nullptr;
    engine::Button* listButton_ = nullptr;
    std::array<SeatPlate*, 4> plates_{};
};
