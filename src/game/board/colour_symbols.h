// Colour-blind help: a small symbol per colour (circle, triangle, square, star, heart, diamond,
// cross, moon, drop) on every cat's head and band and on every fruit, so that no two colours are
// told apart by hue alone. Shown while the "ColourBlind" setting is on; special fruit shows the
// symbol of the colour it has at the moment.
#pragma once
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/paint.h"

namespace wk {
class Texture;
}

namespace whiskers {

/// The shape that stands for colour `id` (1-9): "circle", "triangle", ...; empty outside 1..9.
std::string SymbolName(int id);
/// The symbol of colour `id` painted white with a dark rim, `pixels` square (transparent around).
wk::Image32 PaintColourSymbol(int id, int pixels = 96);
/// The painted symbol of colour `id` (1-9), made on first use; null outside 1..9.
std::shared_ptr<wk::Texture> ColourSymbol(int id);

/// The settings row's icon: three of the symbols together.
std::shared_ptr<wk::Texture> ColourSymbolsIcon();

/// Draws the symbols over the board's cats and fruit, on the board's node.
class ColourSymbols : public wk::Component {
 public:
  /// World size of a symbol on a head or fruit, and on the band.
  static constexpr float kSize = 0.34f;
  static constexpr float kBandSize = 0.28f;

  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace whiskers
