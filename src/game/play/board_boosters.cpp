// The board-wide effects of the shrink and magic boosters.
#include "engine/graphics.h"
#include "engine/random.h"
#include "game/board/board_controller.h"
#include "game/board/fruit.h"
#include "game/board/pooling.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"

namespace whiskers {

void BoardController::Shrink() {
  // Undo may change the list (it never should, but a copy keeps the walk safe).
  std::vector<Worm*> cats = listWormCurrent;
  for (Worm* w : cats)
    if (w && w->CanUndo()) w->Undo();
}

void BoardController::Magic() {
  int r = 0;
  do {
    if (_magicEffect) _magicEffect->Play();
    r = wk::Random::Range(1, 10);
  } while (r == prevRandom);
  prevRandom = r;

  std::shared_ptr<wk::Texture> sprite;
  if (dataSO && r - 1 < static_cast<int>(dataSO->listFruit.size())) sprite = dataSO->listFruit[r - 1];
  for (Fruit* f : listFruit) {
    // Only fruit still there: an eaten fruit's cell may now be a cat's or, once freed, a crab's.
    if (!f || (f->type != TypeCell::FRUIT && f->type != TypeCell::FRUITSPECIAL)) continue;
    f->UpdateUIMagic(TypeCell::FRUIT, r, sprite);
  }
  for (Worm* w : listWormCurrent) {
    if (!w) continue;
    if (w->pathGenerator)
      for (BaseCell* c : w->pathGenerator->_road)
        if (c) c->id = r;
    w->id = r;
    if (w->line) LinePooling::instance()->SetMaterialLine(r - 1, w->line);
    w->UpdateUIWorm(r);
  }
}

}  // namespace whiskers
