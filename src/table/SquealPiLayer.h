#pragma once

#include "engine/Node.h"
#include "records/Enums.h"
#include "records/Structs.h"

class PiSprite;

/// One declared meld on the table, positioned by its centre. The tile taken from another
/// seat is turned toward that seat; a concealed kan shows its outer tiles face down; an
/// added kan stacks the added tile beside the turned one, toward the table's centre.
/// Built once from the meld; it holds nothing but its tiles.
class SquealPiLayer : public engine::Layer {
public:
    /// The meld group of `meld` owned by `owner`: type 5 an added kan, 3 a concealed kan,
    /// every other a row of tiles. Null when a picture is missing.
    static SquealPiLayer* createWithData(const Structs::SquealData& meld, Enums::PlayerPosition owner);
    /// Where the called tile came from, seen from the owner: 1 its right, 2 across,
    /// 3 its left ((from - owner) mod 4).
    static int getConvertPosition(Enums::PlayerPosition owner, Enums::PlayerPosition from);
    /// The direction a turned tile of the owner is drawn from: the next seat's.
    static Enums::PlayerPosition getSquaelPiImagePosition(Enums::PlayerPosition owner);

    SquealPiLayer();
    bool init(const Structs::SquealData& meld, Enums::PlayerPosition owner);

    /// Pon, chi and open kan.
    bool setNomalSqueal();
    /// Concealed kan.
    bool setSquealAnkan();
    /// Added kan.
    bool setSquealChakan();

private:
    bool isTurned(int i, int n) const;
    /// Places tile i of a row like setNomalSqueal; `a` is the running offset.
    PiSprite* placeRowTile(int i, int n, float& a);

    Structs::SquealData meld_;
    Enums::PlayerPosition owner_ = Enums::Self;
};
