// The fruit cell and body line pools.
#include "game/board/pooling.h"

#include "engine/graphics.h"
#include "game/board/data_sprite.h"
#include "game/board/fruit.h"

namespace whiskers {

// An object counts as free when its own node is inactive, so deactivating a cell is what returns
// it to the pool.
Fruit* FruitPooling::GetAFruit() {
  for (Fruit* f : listObject)
    if (!f->node()->activeSelf()) {
      f->node()->SetActive(true);
      return f;
    }
  Fruit* made = Fruit::Create(node());
  listObject.push_back(made);
  return made;
}

void FruitPooling::DeActiveAllObject() {
  for (Fruit* f : listObject) {
    f->node()->SetActive(false);
    // Cells may have been moved under another node while in use; those still in place are left
    // alone.
    if (f->node()->parent() != node()) f->node()->SetParent(node(), false);
  }
}

LinePooling::LinePooling() {
  // Colour 1 lands at element 0, so colour 3 is found at index 2.
  for (int id = 1; id <= 9; ++id) _arrMaterialWorm.push_back(PaletteColor(id));
}

wk::LineRenderer* LinePooling::GetALine() {
  for (wk::LineRenderer* l : listObject)
    if (!l->node()->activeSelf()) {
      l->node()->SetActive(true);
      return l;
    }
  wk::Node* n = node()->CreateChild("Line");
  auto* line = n->AddComponent<wk::LineRenderer>();
  line->useWorldSpace = true;
  line->numCapVertices = 10;
  line->numCornerVertices = 10;
  line->sortingOrder = 2;
  listObject.push_back(line);
  return line;
}

void LinePooling::SetMaterialLine(int index, wk::LineRenderer* line) {
  // An ignored index leaves the line's previous colours, which may come from an earlier use.
  if (!line || index < 0 || index >= static_cast<int>(_arrMaterialWorm.size())) return;
  const wk::Color c = _arrMaterialWorm[static_cast<size_t>(index)];
  line->startColor = c;
  line->endColor = c;
}

void LinePooling::DeActiveAllObject() {
  for (wk::LineRenderer* l : listObject) {
    // GetALine does not reset a reused line, so its old points have to go here.
    l->SetPositionCount(0);
    l->node()->SetActive(false);
  }
}

}  // namespace whiskers
