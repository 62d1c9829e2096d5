// The sprite catalogue of board things: fruit of the nine colours, cat icons, wool, bone, arrow,
// special fruit and crab, all painted by code at start-up. The board uses the fruit, wool, bone
// and arrow pictures; the level editor shows them all as its palette.
// Also the nine colours themselves, so that a cat, its body line and its fruit always match.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace wk {
class Texture;
}

namespace whiskers {

/// The colour numbered `id` (1-9): the colour of the cat, its body line and its fruit.
/// Anything outside 1..9 gives a neutral grey.
wk::Color PaletteColor(int id);
/// A darker shade of the same colour, for outlines and shadows.
wk::Color PaletteShade(int id);

struct DataSpriteSO {
  using Tex = std::shared_ptr<wk::Texture>;

  Tex spriteNull;
  /// Element k - 1 is the fruit of colour k.
  std::vector<Tex> listFruit;
  Tex fruit1, fruit2, fruit3, fruit4, fruit5, fruit6, fruit7, fruit8, fruit9;
  std::vector<Tex> listWormNormal;
  Tex worm1, worm2, worm3, worm4, worm5, worm6, worm7, worm8, worm9;
  std::vector<Tex> listWormSpecial;
  Tex worm1_Special, worm2_Special, worm3_Special, worm4_Special, worm5_Special, worm6_Special,
      worm7_Special, worm8_Special, worm9_Special;
  Tex Wool, Bone, Arrow, FruitSpecial, Crab;

  /// Pixels along one side of every picture; a picture covers one cell.
  static constexpr int kIconPixels = 128;

  /// Fruit of colour `id` (1-9), or null.
  Tex FruitOf(int id) const;

  /// Paints the whole catalogue (a few milliseconds); without the cats' icons (spriteNull, the
  /// worm lists and fields), which only the editor's palette shows, when `withIcons` is false.
  static std::shared_ptr<DataSpriteSO> Build(bool withIcons = true);
  /// The whole catalogue (the editor's), painted on first use.
  static std::shared_ptr<const DataSpriteSO> Shared();
  /// The catalogue the game plays with: the same pictures but the cats' icons, which play never
  /// shows (so they are not painted, nor held, in the game).
  static std::shared_ptr<const DataSpriteSO> ForPlay();
  /// Queues the painting of the pictures of ForPlay, one job each, and then ForPlay (wk::Warmup).
  static void QueueArt();
};

}  // namespace whiskers
