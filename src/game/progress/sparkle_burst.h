// A burst of sparkles on the canvas: the wool box's opening effect. The engine's particle effect
// draws in the world, under every canvas; this one draws among the popup's own controls.
#pragma once
#include <vector>

#include "engine/graphics.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"

namespace wk {
class Image;
}

namespace whiskers {

class SparkleBurst : public wk::Component {
 public:
  int count = 26;
  /// Seconds a sparkle lives (real time: the burst plays while the game is paused).
  float lifetime = 1.1f;
  /// Canvas units per second.
  float speedMin = 380, speedMax = 900;
  float gravity = 900;
  float sizeMin = 50, sizeMax = 110;
  std::vector<wk::Color> colors;

  /// Makes the burst under parent at pos, with its sparkle images, stopped.
  static SparkleBurst* Create(wk::Node* parent, const std::string& name, wk::Vec2 pos);

  /// Throws every sparkle out from the centre again.
  void Play();
  /// Hides every sparkle at once.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Sparkles still on their way.
  int aliveCount() const;

  void Update() override;

 private:
  struct Spark {
    wk::Image* image = nullptr;
    wk::Vec2 pos, vel;
    float age = 0, life = 1, size = 40, spin = 0;
  };
  std::vector<Spark> sparks_;
  bool playing_ = false;
  // Decoration: its own sequence, so a burst never changes what the game draws next.
  wk::RandomStream rng_{20240607};
};

}  // namespace whiskers
