// Fruit cells and the special fruit's colour cycle.
#include "game/board/fruit.h"

#include "engine/graphics.h"
#include "game/board/board_controller.h"
#include "game/board/data_sprite.h"

namespace whiskers {

// Holds a fruit's kind, colour number and picture, and runs the special fruit's colour cycle. The
// picture sits on a child node, so hiding it leaves the Fruit's own node active. The UpdateUI
// methods set type, id and sprite together; FruitChange starts a routine that rewrites all three
// once a second until StopFruitChange or OnDisable ends it.
Fruit* Fruit::Create(wk::Node* parent) {
  wk::Node* n = parent ? parent->CreateChild("Fruit") : wk::World::Get().CreateNode("Fruit");
  Fruit* f = n->AddComponent<Fruit>();
  wk::Node* pic = n->CreateChild("Sprite");
  f->_spriteRenderer = pic->AddComponent<wk::Sprite>();
  f->_spriteRenderer->size = {1, 1};  // a picture covers its cell
  f->_spriteRenderer->sortingOrder = 0;
  return f;
}

void Fruit::UpdateUIOnInit(TypeCell newType, int index, std::shared_ptr<wk::Texture> newSprite,
                           bool isShowSprite) {
  type = newType;
  id = index;
  UpdateSprite(std::move(newSprite));
  // Comes last, so isShowSprite overrides the hiding that a null sprite causes.
  ShowSprite(isShowSprite);
}

// Leaves visibility alone unless the sprite is null: a hidden picture stays hidden.
void Fruit::UpdateUIMagic(TypeCell newType, int index, std::shared_ptr<wk::Texture> newSprite) {
  type = newType;
  id = index;
  UpdateSprite(std::move(newSprite));
}

void Fruit::UpdateSprite(std::shared_ptr<wk::Texture> newSprite) {
  if (newSprite) {
    if (_spriteRenderer) _spriteRenderer->sprite = std::move(newSprite);
  } else {
    ShowSprite(false);
  }
}

void Fruit::ShowSprite(bool isShow) {
  if (_spriteRenderer) _spriteRenderer->node()->SetActive(isShow);
}

bool Fruit::IsSpriteShown() const {
  return _spriteRenderer && _spriteRenderer->node()->activeSelf();
}

void Fruit::SetDir(int newDir) {
  switch (newDir) {
    case 0: dir = Direction::top; break;
    case 1: dir = Direction::right; break;
    case 2: dir = Direction::bottom; break;
    case 3: dir = Direction::left; break;
    // Other values keep the present direction.
    default: break;
  }
}

void Fruit::FruitChange() {
  // Stops a running cycle first; two at once would advance the colour twice a second.
  wk::StopRoutine(cycle_);
  cycle_ = wk::StartRoutine(this, FruitSpecial());
}

void Fruit::StopFruitChange() { wk::StopRoutine(cycle_); }

void Fruit::OnDisable() { wk::StopRoutine(cycle_); }

wk::Routine Fruit::FruitSpecial() {
  for (;;) {
    // Steps before the first wait, so a fruit with id 3 turns to 4 at once; 9 wraps to 1.
    id = id < 9 ? id + 1 : 1;
    type = TypeCell::FRUITSPECIAL;
    // Looked up at each step, so a change of the board's dataSO shows at the next colour.
    std::shared_ptr<const DataSpriteSO> so =
        BoardController::isInstanceAlive() && BoardController::instance()->dataSO
            ? BoardController::instance()->dataSO
            : DataSpriteSO::ForPlay();
    UpdateSprite(so->FruitOf(id));
    ShowSprite(true);
    co_await wk::WaitSeconds{1.0f};
  }
}

}  // namespace whiskers
