#include "shell/Shell.h"

#include "engine/App.h"
#include "shell/Title.h"

namespace Shell {
namespace {
Screens& current() {
    static Screens made;
    return made;
}
}  // namespace

void setScreens(Screens screens) { current() = std::move(screens); }
const Screens& screens() { return current(); }

void startMatch() {
    if (!current().match) return;
    if (engine::Scene* scene = current().match()) engine::App::shared().switchScene(scene);
}

void resumeMatch(model::SavedMatch saved) {
    if (!current().resumedMatch) return;
    if (engine::Scene* scene = current().resumedMatch(std::move(saved))) engine::App::shared().switchScene(scene);
}

void goToTitle() { engine::App::shared().switchScene(Title::createScene()); }

}  // namespace Shell
