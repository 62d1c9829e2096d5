#include "game/driver/top_screen.h"

#include "engine/object.h"
#include "game/screens/loading.h"
#include "game/screens/ui_manager.h"

namespace whiskers {

std::string TopScreenName() {
  wk::World& world = wk::World::Get();
  if (world.activeScene() != "Main" || !UIManager::isInstanceAlive()) return world.activeScene();
  if (Loading::isInstanceAlive())
    if (wk::Node* c = Loading::instance()->curtain(); c && c->activeInHierarchy()) return "Loading";
  // Popups (and the story) are children of the main canvas; the last active one is in front.
  if (wk::Node* canvas = world.FindNode("Canvas"))
    for (int i = canvas->childCount(); i-- > 0;) {
      wk::Node* child = canvas->GetChild(i);
      if (!child->activeSelf()) continue;
      for (auto& c : child->components())
        if (std::string name = c->TypeName(); name.rfind("Popup", 0) == 0) return name;
    }
  return UIManager::instance()->isHomeShown() ? "UIHome" : "UIGame";
}

}  // namespace whiskers
