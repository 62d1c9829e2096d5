// The name of what the player sees on top: the front popup, the curtain, the home screen or
// the level, or else the scene. Frame statistics label their rows with it.
#pragma once
#include <string>

namespace whiskers {

/// "PopupPause", "Loading" (the curtain), "UIHome", "UIGame" or the active scene's name.
std::string TopScreenName();

}  // namespace whiskers
