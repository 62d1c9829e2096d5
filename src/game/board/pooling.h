// Pools of the board's reusable objects: fruit cells and cat body lines. Starting a level makes
// no new objects once the pools are big enough: a pool hands out its first inactive object in
// list order, grows by one when all are in use, and never shrinks.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/singleton.h"

namespace wk {
class LineRenderer;
class Node;
}

namespace whiskers {

class Fruit;

class FruitPooling : public wk::Singleton<FruitPooling> {
 public:
  /// Every fruit cell made so far, in the order handed out first; children of the pool's node.
  std::vector<Fruit*> listObject;

  /// The first inactive fruit cell, activated and as it was left; or a new one (active).
  Fruit* GetAFruit();
  /// Deactivates every fruit cell and puts it back under the pool's node.
  void DeActiveAllObject();
};

class LinePooling : public wk::Singleton<LinePooling> {
 public:
  /// Every body line made so far; children of the pool's node.
  std::vector<wk::LineRenderer*> listObject;
  /// Body colour by cat colour: element k - 1 for colour k (nine, from the palette).
  std::vector<wk::Color> _arrMaterialWorm;

  LinePooling();
  /// The first inactive line, activated; or a new one (active).
  wk::LineRenderer* GetALine();
  /// Gives `line` the body material `index` (colour - 1); an index outside the list is ignored.
  void SetMaterialLine(int index, wk::LineRenderer* line);
  /// Sets every line's point count to 0 and deactivates it.
  void DeActiveAllObject();
};

}  // namespace whiskers
