// The services object: made once before the first scene and kept for the whole run, whichever
// scene is on screen. It carries every service component the rest of the game expects to exist
// once: ad ids, remote configuration, analytics, ads, the ad network side, consent, the analytics
// platform's start-up check, the attribution tracker. When they start (the first frame), consent
// gathering starts both ad SDKs (when ads may be requested) while the platform check leads to the
// remote configuration. Free of SDL.
#pragma once

namespace wk {
class Node;
}

namespace whiskers {

class Bootstrap {
 public:
  Bootstrap() = delete;
  /// Makes the "Services" object with its components and scene values (assets/config/
  /// services.json), unless it exists already. Returns it.
  static wk::Node* GenerateServices();
  /// Forgets what a run keeps outside the objects (pending ad callbacks, request counts, the SDK
  /// stand-ins and their settings), as a new start of the app does. For tests.
  static void ResetRun();
};

}  // namespace whiskers
