#include "game/screens/bg_scrolling.h"

#include <cmath>

#include "engine/time.h"
#include "engine/ui.h"

namespace whiskers {

void BGScrolling::Update() {
  if (!img) return;
  const float dt = wk::Time::deltaTime;
  // Kept within one tile so a long session does not lose float precision.
  img->uvOffset.x = std::fmod(img->uvOffset.x + x * dt, 1.0f);
  img->uvOffset.y = std::fmod(img->uvOffset.y + y * dt, 1.0f);
}

}  // namespace whiskers
