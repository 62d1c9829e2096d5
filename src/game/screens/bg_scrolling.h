// A tiled background that drifts: the image's texture rectangle moves by (x, y) texture units
// per second of game time while it is shown; its size stays.
#pragma once
#include "engine/object.h"

namespace wk {
class Image;
}

namespace whiskers {

class BGScrolling : public wk::Component {
 public:
  // --- scene ---
  wk::Image* img = nullptr;
  float x = 0;
  float y = 0;

  void Update() override;
};

}  // namespace whiskers
