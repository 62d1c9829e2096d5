// A diagnostic component a scene may carry: when it starts it writes the local date and time
// to the device log and under "SavedTime", and flushes the store, so one can see on a device
// that saving works and when the scene last started. Nothing reads the key.
#pragma once
#include "engine/object.h"

namespace whiskers {

class Test : public wk::Component {
 public:
  void Start() override;
};

}  // namespace whiskers
