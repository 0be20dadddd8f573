#include "TableScenes.h"

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "model/MatchModel.h"
#include "services/Files.h"
#include "records/HandNotation.h"
#include "table/PiSprite.h"
#include "table/SeatLayers.h"
#include "table/TableLayout.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace TableScenes {

namespace {

using HandNotation::tiles;

// One called or concealed set, turned into a Structs::SquealData by build.
struct Meld {
    int type;
    const char* tiles;
    // A concealed kan uses 0, which makes the owner its own source.
    int direction;  // where the called tile came from, seen from the owner: 1 right, 2 across, 3 left
};

struct River {
    const char* tiles;
    // Compared with the discard's index plus one, so 0, or a number past the river's end, marks no
    // tile.
    int reachAt;  // 1-based index of the riichi discard; 0 for none
};

struct Seat {
    // Concealed tiles only. In the pages below they come to 14 together with three per meld, a kan
    // counting as three: "2345m06s55z" has 8 tiles and two melds, 8 + 6 = 14.
    const char* hand;
    std::vector<Meld> melds;
    River river;
};

struct Page {
    std::string name;
    std::array<Seat, 4> seats;  // by position
    int rinshanCount;
    int restCount;
    bool revealed = false;
    int lifted = -1;  // the human's hand tile lifted by a first tap; -1 for none
};

// Short names that keep the page table below readable.
constexpr int P = Structs::SquealType::Pon, T = Structs::SquealType::Ti, A = Structs::SquealType::Ankan,
              M = Structs::SquealType::Minkan, C = Structs::SquealType::Chakan;

const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"mid-hand",
         {{
             {"123m406p789s1234z5z", {}, {"19m7z45p1s2z3z9p8s1m6z5s2p", 7}},
             {"11m23p4567p99s1234z", {}, {"1z9s9m5z1p6z7z2m3s4s8p7s6m", 12}},
             {"2345m06s55z", {{T, "213s", 3}, {P, "777p", 1}}, {"9m1z2z9p1s8m4z3z6z2s7m3p5z4p8s6p7z1m", 13}},
             {"23499m", {{A, "1111z", 0}, {C, "0555m", 1}, {P, "666z", 2}}, {"9s2p3p4z8m7p1s6s9p5z2m3m7s4s1p", 3}},
         }},
         2,
         52},
        {"melds-1",
         {{
             {"56m", {{P, "222p", 3}, {P, "333s", 2}, {P, "444z", 1}, {T, "312m", 3}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s9p6m7m4p", 9}},
             {"56p", {{P, "222m", 3}, {P, "333p", 2}, {P, "444s", 1}, {T, "423s", 3}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s9p6m7m4p", 14}},
             {"56s", {{P, "111z", 3}, {P, "666z", 2}, {P, "777z", 1}, {T, "879p", 3}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s9p6m7m4p", 12}},
             {"55z", {{P, "888s", 3}, {P, "999p", 2}, {P, "777m", 1}, {T, "324p", 3}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s9p6m7m4p", 24}},
         }},
         0,
         30},
        {"melds-2",
         {{
             {"56m", {{M, "2222p", 1}, {M, "3333s", 2}, {M, "4444z", 3}, {A, "7777m", 0}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s", 13}},
             {"56p", {{M, "2222m", 1}, {M, "3333p", 2}, {M, "4444s", 3}, {A, "7777p", 0}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s", 1}},
             {"56s", {{M, "1111z", 1}, {M, "6666z", 2}, {M, "7777z", 3}, {A, "7777s", 0}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s", 6}},
             {"55z", {{M, "8888s", 1}, {M, "9999p", 2}, {M, "0555m", 3}, {A, "3333z", 0}}, {"1z2z9m1p9s3z4m5z6z7z7s8s8p6p2s1s", 20}},
         }},
         4,
         10},
        {"melds-3",
         {{
             {"56m", {{C, "2222p", 1}, {C, "3333s", 2}, {C, "4444z", 3}, {T, "312m", 3}}, {"1z2z9m1p9s3z4m5z", 0}},
             {"56p", {{C, "2222m", 1}, {C, "3333p", 2}, {C, "4444s", 3}, {T, "423s", 3}}, {"1z2z9m1p9s3z4m5z", 0}},
             {"56s", {{C, "1111z", 1}, {C, "6666z", 2}, {C, "7777z", 3}, {T, "879p", 3}}, {"1z2z9m1p9s3z4m5z", 0}},
             {"55z", {{C, "8888s", 1}, {C, "9999p", 2}, {C, "0555m", 3}, {T, "324p", 3}}, {"1z2z9m1p9s3z4m5z", 0}},
         }},
         3,
         20},
        // The human lifts the white dragon: its discard leaves a wait on 6s and the red
        // dragon, one of each in a river.
        {"waits",
         {{
             {"234m567p345s66s77z5z", {}, {"1z9m2p8s4z", 0}},
             {"1111m", {{P, "444p", 1}, {T, "213s", 3}, {P, "999s", 2}}, {"9p1s2z3z8m7z", 0}},
             {"1111m", {{P, "666z", 1}}, {"7p8p9p1z", 0}},
             {"1111m", {}, {"2m3m4m1p6s6z", 5}},
         }},
         0,
         58,
         false,
         13},
        // The human waits on 6s and the red dragon; a 6s in its own river makes it furiten,
        // and both red dragons left are in the rivers.
        {"waiting",
         {{
             {"234m567p345s66s77z", {}, {"1z9m2p6s4z", 0}},
             {"1111m", {}, {"9p1s7z3z8m", 0}},
             {"1111m", {{P, "222z", 1}}, {"7p8p9p7z", 0}},
             {"1111m", {}, {"2m3m4m1p6z", 5}},
         }},
         0,
         58},
    };
    return all;
}

const Page* findPage(const std::string& name) {
    // "revealed" has no data of its own: it shares the first page, and build turns the hands over.
    // Moving another page to the front would change it too.
    if (name == "revealed") return &pages().front();
    for (const Page& page : pages()) {
        if (page.name == name) return &page;
    }
    return nullptr;
}

}  // namespace

// Returns how many of the four seats' discard sheets loaded, so anything below 4 means a sheet is
// missing.
int loadResources() {
    services::Files& files = services::Files::shared();
    // The search paths come first because the sheets below are looked up by bare file name.
    files.setSearchPaths(services::Files::gameSearchPaths());
    if (const std::string font = engine::systemFontPath(); !font.empty()) files.setFallbacks(TableLayout::kFontFile, {font});
    int loaded = 0;
    for (Enums::PlayerPosition p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        if (engine::SpriteSheets::shared().loadSheet(PiSprite::getPositionDirection(p).trashName + ".plist")) ++loaded;
    }
    return loaded;
}

const std::vector<std::string>& pageNames() {
    static const std::vector<std::string> names = {"mid-hand", "melds-1", "melds-2", "melds-3", "revealed",
                                                   "waits",    "waiting"};
    return names;
}

bool build(engine::Node* scene, const std::string& name, Table& table) {
    const Page* page = findPage(name);
    if (page == nullptr || scene == nullptr) return false;
    const bool revealed = name == "revealed";
    GameManager* state = GameManager::getInstance();
    state->initializeStackPi();
    state->doraList = tiles("3m7z1p9s4z");
    state->rinshanCount = page->rinshanCount;
    state->setLead(Enums::Right);
    state->stageNumber = 2;
    state->thousandStick = 0;
    state->hundredStick = 0;
    const int points[] = {25000, 32300, 17700, 24000};  // by seat
    for (std::size_t i = 0; i < 4; ++i) state->allScore.at(static_cast<Enums::PlayerPosition>(i)).score = points[i];

    const engine::Size visible = engine::App::shared().visibleSize();
    table.match = engine::Layer::create();
    scene->addChild(table.match);
    if (auto* background = engine::Sprite::create("bg_main.png")) {
        background->setPosition(visible.width / 2, visible.height / 2);
        table.match->addChild(background);
    }
    table.info = GameInfoLayer::create();
    if (table.info == nullptr) return false;
    table.info->setPosition(TableLayout::infoLayerPosition(visible));
    table.match->addChild(table.info);
    table.info->updateStage();
    table.info->updateRestLabel(page->restCount);
    ++GameManager::getInstance()->thousandStick;
    ++GameManager::getInstance()->hundredStick;
    table.info->updateSticks();
    table.info->setDora();

    PiLayerFlow flow;
    flow.matchState = [&table] { return table.state; };
    flow.view = [&table](const PiLayer& seat) { return viewOf(table, seat.data.position); };
    for (Enums::PlayerPosition seat : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        Structs::PlayerData record;
        record.position = seat;
        PiLayer* view = createSeatLayer(seat, record);
        if (view == nullptr) return false;
        view->setFlow(flow);
        view->setPosition(TableLayout::handPosition(seat, view->getContentSize(), visible, *table.info));
        table.match->addChild(view);
        ThrowPiLayer* river = ThrowPiLayer::create(seat);
        river->setPosition(TableLayout::riverPosition(seat, *table.info));
        table.match->addChild(river);
        view->throwPiLayer = river;
        table.seats[static_cast<std::size_t>(seat)] = view;

        const Seat& fill = page->seats[static_cast<std::size_t>(seat)];
        view->data.piList = tiles(fill.hand);
        view->data.squealList.clear();
        for (const Meld& m : fill.melds) {
            Structs::SquealData meld;
            meld.squealType = m.type;
            meld.piList = tiles(m.tiles);
            meld.position = static_cast<Enums::PlayerPosition>((static_cast<int>(seat) + m.direction) % 4);
            view->data.squealList.push_back(meld);
        }
        const std::vector<Structs::PiData> discards = tiles(fill.river.tiles);
        for (std::size_t i = 0; i < discards.size(); ++i) {
            // Every third discard was the tile just drawn.
            river->addThrowPi(Structs::RiverTile{discards[i], i % 3 == 1, static_cast<int>(i) + 1 == fill.river.reachAt, false});
        }
        if (revealed) {
            view->openPi();
        } else {
            view->updatePiImages();
        }
    }
    std::array<GameInfoLayer::SeatFacts, 4> facts;
    for (std::size_t i = 0; i < 4; ++i) {
        facts[i].points = state->allScore.at(static_cast<Enums::PlayerPosition>(i)).score;
        facts[i].riichi = page->seats[i].river.reachAt > 0;
    }
    table.info->showSeats(state->lead, facts, Enums::Self);
    if (auto* self = dynamic_cast<SelfPiLayer*>(table.seats[static_cast<std::size_t>(Enums::Self)])) {
        self->tableChanged();
        if (page->lifted >= 0) self->lift(page->lifted);
    }
    return true;
}

Structs::SeatView viewOf(const Table& table, Enums::PlayerPosition seat) {
    Structs::SeatView v;
    model::fillTableView(*GameManager::getInstance(), seat, v);
    for (std::size_t i = 0; i < 4; ++i) {
        const PiLayer* s = table.seats[i];
        if (s == nullptr) continue;
        if (s->data.position == seat) v.hand = s->data.piList;
        v.seats[i].squealList = s->data.squealList;
        if (s->throwPiLayer != nullptr) {
            for (const Structs::PiData& tile : s->throwPiLayer->tiles) v.seats[i].river.push_back({tile, false, false, false});
        }
    }
    return v;
}

}  // namespace TableScenes
