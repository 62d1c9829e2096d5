// The cat object: template, set-up, tap, bump, fade-out and tap targets.
#include "game/cat/worm.h"

#include "engine/collider.h"
#include "engine/config_file.h"
#include "engine/graphics.h"
#include "engine/json_map.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui_tween.h"
#include "game/board/board_controller.h"
#include "game/board/pooling.h"
#include "game/cat/cat_art.h"
#include "game/cat/path_generator.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/tutorial.h"
#include "game/progress/pre_data.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

using wk::Vec2;
using wk::Vec3;

// ---------------------------------------------------------------- headings

wk::Vec2 CurDirOf(int d) {
  // The vector points against the heading: 0 is top here, yet its y is -1. WormTrigger subtracts
  // it to push the head forward, so flipping these signs would make a bump jump backwards.
  switch (d) {
    case 0: return {0, -1};
    case 1: return {-1, 0};
    case 2: return {0, 1};
    case 3: return {1, 0};
    default: return {0, 0};
  }
}

float RotationOf(int d) {
  // Degrees for the head and tail nodes. Zero belongs to bottom (2), so top (0) needs the half
  // turn, and right and left are a quarter turn each way.
  switch (d) {
    case 0: return 180;
    case 1: return 90;
    case 2: return 0;
    case 3: return -90;
    default: return 0;
  }
}

Direction DirectionOf(int d) {
  // Heading numbers run clockwise from top. Zero and anything outside 1 to 3 give top.
  switch (d) {
    case 1: return Direction::right;
    case 2: return Direction::bottom;
    case 3: return Direction::left;
    default: return Direction::top;
  }
}

int DirOf(Direction d) {
  // Inverse of DirectionOf for 0 to 3. The two tables must change together, because ConvertDir and
  // ConvertCurdir turn a path heading back into a number through this one.
  switch (d) {
    case Direction::top: return 0;
    case Direction::right: return 1;
    case Direction::bottom: return 2;
    case Direction::left: return 3;
  }
  return 0;
}

// ---------------------------------------------------------------- scene values

// Outside the unnamed namespace, so the record reader finds it.
void FromJson(const wk::Json& j, CatSceneValues& v) {
  wk::ReadField(j, "radius", v.radius);
  wk::ReadField(j, "numbertile", v.numbertile);
  wk::ReadField(j, "percentConner", v.percentConner);
  wk::ReadField(j, "catStartLength", v.catStartLength);
  wk::ReadField(j, "speedSpecial", v.speedSpecial);
  wk::ReadField(j, "speed", v.speed);
  wk::ReadField(j, "edgeRadius", v.edgeRadius);
  wk::ReadField(j, "boxSize", v.boxSize);
}

const CatSceneValues& CatSceneValues::Get() {
  // The lambda runs once, on the first call. Every later cat shares that result, so an edit to the
  // config file during play has no effect until the game restarts.
  static const CatSceneValues values = [] {
    CatSceneValues v;
    // Stays untouched by the read, so each range check below has the built-in default at hand as
    // its fallback value.
    const CatSceneValues d;
    wk::ConfigFile file("config/cat.json");
    if (file.Read(v)) {
      // A body longer than the board, or a cell of no points, would never settle.
      file.Range("radius", v.radius, 0.05f, 1.0f, d.radius);
      file.Range("numbertile", v.numbertile, 2, 100, d.numbertile);
      file.Range("percentConner", v.percentConner, 0.0f, 1.0f, d.percentConner);
      file.Range("catStartLength", v.catStartLength, 1, 100, d.catStartLength);
      file.Range("speedSpecial", v.speedSpecial, 0.0f, 1.0f, d.speedSpecial);
      file.Range("speed", v.speed, 0.0f, 10.0f, d.speed);
      file.Range("edgeRadius", v.edgeRadius, 0.05f, 1.0f, d.edgeRadius);
      file.Range("boxSize", v.boxSize, 0.1f, 2.0f, d.boxSize);
    }
    return v;
  }();
  return values;
}

// ---------------------------------------------------------------- template

Worm* Worm::Create(wk::Node* parent) {
  // Builds the node tree and wires the components. Without a parent the cat becomes a node of the
  // world itself. The body line is not made here: InitOnStart takes it from the pool, so
  // lineRenderer is not set yet when this returns.
  const CatSceneValues& sv = CatSceneValues::Get();
  const CatArt& art = CatArt::Shared();
  wk::Node* n = parent ? parent->CreateChild("WORM") : wk::World::Get().CreateNode("WORM");
  Worm* w = n->AddComponent<Worm>();
  PathGenerator* pg = n->AddComponent<PathGenerator>();
  pg->radius = sv.radius;
  pg->numbertile = sv.numbertile;
  pg->percentConner = sv.percentConner;
  pg->catStartLength = sv.catStartLength;
  pg->speedSpecial = sv.speedSpecial;
  w->pathGenerator = pg;
  w->speed = sv.speed;

  w->Tail = n->CreateChild("Tail");
  w->TailAnim = w->Tail->AddComponent<wk::SkeletonAnimation>();
  w->TailAnim->sortingOrder = 1;
  wk::Node* pivot = w->Tail->CreateChild("TailPivot");
  wk::Node* tailSprite = pivot->CreateChild("TailSprite");
  // The picture's base tucks under the round end of the body and the tip peeks out behind
  // the head of a cat that is still one cell long.
  tailSprite->localPosition = Vec3(0, CatArt::kTailSize.y * 0.5f + 0.2f, 0);
  w->TailRenderer = tailSprite->AddComponent<wk::Sprite>();
  w->TailRenderer->size = CatArt::kTailSize;
  w->TailRenderer->sortingOrder = 1;

  w->Head = n->CreateChild("Head");
  w->HeadAnim = w->Head->AddComponent<wk::SkeletonAnimation>();
  // Drawing order within a cat: tail 1, head 4, glasses and burst 5, so the face details lie over
  // the head and the head over the tail.
  w->HeadAnim->sortingOrder = 4;
  wk::Node* headSprite = w->Head->CreateChild("HeadSprite");
  auto* headRenderer = headSprite->AddComponent<wk::Sprite>();
  headRenderer->size = {CatArt::kHeadSize, CatArt::kHeadSize};
  headRenderer->sortingOrder = 4;
  wk::Node* glass = headSprite->CreateChild("Glass");
  glass->localPosition = Vec3(0, -0.065f, 0);
  w->glassIcon = glass->AddComponent<wk::Sprite>();
  w->glassIcon->size = {0.62f, 0.23f};
  w->glassIcon->sortingOrder = 5;
  // Hidden until CheckIsSpecial(true) picks the picture for the cat's colour and shows it.
  glass->SetActive(false);

  wk::Node* burst = headSprite->CreateChild("Burst");
  burst->localPosition = Vec3(0, -0.58f, 0);
  auto* burstRenderer = burst->AddComponent<wk::Sprite>();
  burstRenderer->sprite = art.Burst();
  burstRenderer->size = {0.36f, 0.18f};
  burstRenderer->sortingOrder = 5;
  burst->SetActive(false);

  pg->head = w->Head;
  pg->tail = w->Tail;

  w->_collider = n->AddComponent<wk::EdgeCollider2D>();
  w->_collider->edgeRadius = sv.edgeRadius;
  w->_box2D = n->AddComponent<wk::BoxCollider2D>();
  w->_box2D->size = {sv.boxSize, sv.boxSize};

  // Colour ids start at 1 and the lists at 0, so id 3 is found at index 2. All four lists are
  // filled in the same pass and must keep the same order.
  for (int id = 1; id <= 9; ++id) {
    w->listAnimHead.push_back(CatArt::HeadSkin(id));
    w->listAnimTail.push_back(CatArt::TailSkin(id));
    w->_listSpriteTail.push_back(art.Of(id).tail);
    w->_listSpriteGlass.push_back(art.Of(id).glass);
  }

  w->look = n->AddComponent<CatLook>();
  w->look->worm = w;
  w->look->headSprite = headRenderer;
  w->look->burstSprite = burstRenderer;
  w->look->tailPivot = pivot;
  w->look->phase = wk::Random::Value();
  n->AddComponent<BodyStripes>()->worm = w;
  return w;
}

// ---------------------------------------------------------------- set-up

void Worm::CheckIsSpecial(bool isTrue) {
  // The flag is stored even for a cat without a glasses sprite. The id has to be set before this
  // call, since it selects the picture; an id outside the list leaves the sprite as it was but
  // still shows the node.
  _isWormSpecial = isTrue;
  if (!glassIcon) return;
  if (isTrue) {
    if (id >= 1 && id <= static_cast<int>(_listSpriteGlass.size()))
      glassIcon->sprite = _listSpriteGlass[static_cast<size_t>(id - 1)];
    glassIcon->node()->SetActive(true);
  } else {
    glassIcon->node()->SetActive(false);
  }
}

void Worm::SetDirMoveStart(int newDir) {
  dir = newDir;
  // An out-of-range heading is kept in dir, but the path headings, curDir and the rotations stay
  // at their former values.
  if (newDir < 0 || newDir > 3) return;
  if (pathGenerator) {
    // Both headings start equal. Route finding reads directionToFindRoad, while the bump of a
    // special cat takes its direction from endDirection.
    pathGenerator->endDirection = DirectionOf(newDir);
    pathGenerator->directionToFindRoad = DirectionOf(newDir);
  }
  curDir = CurDirOf(newDir);
  if (Head) Head->SetRotation(RotationOf(newDir));
  if (Tail) Tail->SetRotation(RotationOf(newDir));
}

void Worm::InitOnStart() {
  // The id must be set before this runs, because the line material and the skins are chosen from
  // it. The line is handed to the path generator before ResetAll, and the tap targets come after
  // it because they depend on catLength.
  line = LinePooling::instance()->GetALine();
  if (line) {
    // A pooled line may come back from a fade-out of the last level.
    line->color = wk::Color::White();
    LinePooling::instance()->SetMaterialLine(id - 1, line);
    line->startWidth = line->endWidth = CatArt::kBodyWidth;
    line->numCornerVertices = 10;
    // Two points at the origin give a line of no length, so no body shows until the path supplies
    // real points.
    line->SetPositionCount(2);
    line->SetPosition(0, Vec3{});
    line->SetPosition(1, Vec3{});
  }
  if (pathGenerator) {
    pathGenerator->lineRenderer = line;
    pathGenerator->ResetAll();
  }
  if (Head) {
    Head->SetActive(true);
    Head->localPosition = Vec3{};
  }
  if (Tail) {
    Tail->SetActive(true);
    Tail->localPosition = Vec3{};
  }
  if (TailRenderer) TailRenderer->color = wk::Color::White();
  _isMoving = false;
  UpdateUIWorm(id);
  ResetCollider();
  // The delayed call may fire after the cat is gone, so it holds a checked reference instead of a
  // bare this. The random wait keeps cats made together from idling in step.
  wk::Ref<Worm> self(this);
  const float wait = static_cast<float>(wk::Random::Range(0, 2));
  wk::DelayedCall(wait, [self] {
    if (!self) return;
    self->PlayAnimHead("idle", true);
    self->PlayAnimTail("idle");
  }, true)->SetLink(this);
}

void Worm::UpdateUIWorm(int newId) {
  // Guards the subtraction below: id 0 would become -1 and wrap to a huge unsigned index. Each
  // list is then checked against its own size, so a missing picture leaves that part as it was.
  if (newId < 1) return;
  const size_t k = static_cast<size_t>(newId - 1);
  if (HeadAnim && k < listAnimHead.size()) HeadAnim->SetSkin(listAnimHead[k]);
  if (TailAnim && k < listAnimTail.size()) TailAnim->SetSkin(listAnimTail[k]);
  if (TailRenderer && k < _listSpriteTail.size()) TailRenderer->sprite = _listSpriteTail[k];
}

void Worm::PlayAnimHead(const std::string& animName, bool isLoop) {
  // A name that is already current is not restarted, even if isLoop differs. The bump therefore
  // has to return to "idle" at its end, or the next "impact" would not play.
  if (!_curAnim.empty() && _curAnim == animName) return;
  _curAnim = animName;
  if (HeadAnim) HeadAnim->SetAnimation(0, animName, isLoop);
}

void Worm::PlayAnimTail(const std::string& animName) {
  if (TailAnim) TailAnim->SetAnimation(0, animName, true);
}

// ---------------------------------------------------------------- tap

void Worm::OnMouseDown() {
  GameController* gc = GameController::instance();
  // The checks for game state, hard level and tutorial come before anything is changed, so a
  // refused tap leaves the cat as it was.
  if (gc->curState != StateGame::PLAYING) return;
  if (gc->_isHardLevel) return;
  if (gc->isTutorial) {
    Tutorial* tut = gc->tutorial ? gc->tutorial : wk::World::Get().FindComponent<Tutorial>();
    if (tut) {
      // While the tutorial runs, a tap on any cat but the selected one is dropped.
      if (tut->cellSelected.get() != this) return;
      if (PreData::CurLevel() == 5) {
        gc->isTutorial = false;
        // The tutorial may be destroyed before its hiding animation calls back, so the callback
        // tests this reference before it focuses the booster.
        wk::Ref<Tutorial> t(tut);
        tut->HideTutorial([t] {
          if (t) t->FocusBooster(BoosterManager::instance()->GetBoosterIndex(1), 2);
        });
      } else {
        tut->HideTutorial();
        gc->isTutorial = false;
      }
    } else {
      // A pointer that is gone cannot be waited for.
      gc->isTutorial = false;
    }
  }
  if (_isMoving) return;
  // Stops further taps through the box during the step. CheckActiveBoxCollider turns it on again,
  // provided the body is short enough.
  if (_box2D) _box2D->SetEnabled(false);
  SoundManager* sm = SoundManager::instance();
  sm->PlaySound(sm->CatClick, 1);
  if (pathGenerator) pathGenerator->CatStartMove();
}

// ---------------------------------------------------------------- bump

void Worm::SyncLineEndsToHeadAndTail() {
  // Point 0 is the tail end and the last point the head end. On an empty line the last index would
  // be -1, hence the count check.
  if (!line || line->positionCount() < 1 || !Head || !Tail) return;
  line->SetPosition(line->positionCount() - 1, Head->position());
  line->SetPosition(0, Tail->position());
}

void Worm::WormTrigger(float time) {
  if (!Head) return;
  wk::DOKill(Head);
  // Refuses taps during both halves of the bump, 2 * time in total. The flag is cleared when the
  // head is back in place.
  _isMoving = true;
  const Vec3 p = Head->position();
  SoundManager::instance()->Vibration();
  PlayAnimHead("impact", false);
  // A special cat can turn on its way, so its direction is read anew from the path. A normal cat
  // keeps the one from SetDirMoveStart.
  if (_isWormSpecial) ConvertCurdir();
  // For a cat heading top at (1, 2), curDir is (0, -1), so the head goes to (1, 2.2) and then back
  // to (1, 2).
  const Vec3 far = p - Vec3(curDir.x, curDir.y, 0) * 0.2f;
  // Both tweens outlive this call, so each callback checks that the cat still exists. On every
  // update the line ends are moved along, otherwise the head would part from the body.
  wk::Ref<Worm> self(this);
  wk::DOMove(Head, far, time)
      ->SetEase(wk::Ease::Linear)
      ->OnUpdate([self] { if (self) self->SyncLineEndsToHeadAndTail(); })
      ->OnComplete([self, p, time] {
        if (!self) return;
        SoundManager::instance()->PlaySoundByType(TypeSound::HIT);
        wk::DOMove(self->Head, p, time)
            ->SetEase(wk::Ease::Linear)
            ->OnUpdate([self] { if (self) self->SyncLineEndsToHeadAndTail(); })
            ->OnComplete([self] {
              if (!self) return;
              self->PlayAnimHead("idle", true);
              self->_isMoving = false;
              self->CheckActiveBoxCollider();
            });
      });
}

// ---------------------------------------------------------------- leaving

void Worm::DeAvtiveWorm() {
  // Ends running moves before the fade. The pictures fade over speed seconds, but the collider,
  // the moving flag and the board's count change at once, so play need not wait for the fade.
  if (Head) wk::DOKill(Head);
  if (Tail) wk::DOKill(Tail);
  wk::Ref<Worm> self(this);
  if (HeadAnim) {
    wk::SkeletonAnimation* a = HeadAnim;
    // The tween is registered under the animation object, not the node, so the DOKill on the head
    // node does not reach it. The tail fade's completion stops it by that same target.
    wk::DOValue([a] { return a->color; }, [a](wk::Color c) { a->color = c; },
                HeadAnim->color.WithAlpha(0), speed)->SetTarget(static_cast<const wk::Object*>(a));
  }
  if (TailAnim) {
    wk::SkeletonAnimation* a = TailAnim;
    wk::DOValue([a] { return a->color; }, [a](wk::Color c) { a->color = c; },
                HeadAnim ? HeadAnim->color.WithAlpha(0) : a->color.WithAlpha(0), speed)
        ->SetTarget(static_cast<const wk::Object*>(a));
  }
  if (TailRenderer) {
    wk::DOFade(TailRenderer, 0, speed)->OnComplete([self] {
      if (!self) return;
      if (self->Head) self->Head->SetActive(false);
      if (self->Tail) self->Tail->SetActive(false);
      if (self->HeadAnim) wk::DOKill(static_cast<const wk::Object*>(self->HeadAnim));
      // The tail node is already hidden here, so restoring full alpha does not flash, and the
      // sprite is opaque when the node is shown again.
      if (self->TailRenderer) self->TailRenderer->color = self->TailRenderer->color.WithAlpha(1);
    });
  }
  if (line) {
    // The callback holds the line itself, not the cat, so the fade can finish after the cat is
    // destroyed. Emptying the line leaves nothing to draw when the pool hands it out again.
    wk::LineRenderer* l = line;
    wk::DOFade(line, 0, speed)->OnComplete([l] { l->SetPositionCount(0); });
  }
  if (_collider) _collider->SetEnabled(false);
  _isMoving = false;
  BoardController* board = BoardController::instance();
  board->UpdateCountWorm();
  board->RemoveWorm(this);
}

void Worm::ConvertCurdir() {
  // A cat whose path ends heading right gets number 1 and so curDir (-1, 0).
  if (pathGenerator) curDir = CurDirOf(DirOf(pathGenerator->endDirection));
}

void Worm::ConvertDir() {
  if (pathGenerator) dir = DirOf(pathGenerator->endDirection);
}

// ---------------------------------------------------------------- tap targets

void Worm::ResetCollider() {
  if (_collider) {
    if (_collider->pointCount() > 0) _collider->Reset();
    // Provisional: for a body of at most two points, CheckActiveBoxCollider below switches the
    // edge collider off again and uses the box.
    _collider->SetEnabled(true);
  }
  CheckActiveBoxCollider();
}

void Worm::CheckActiveBoxCollider() {
  if (!pathGenerator) return;
  // A body of one or two points is tapped through a box on the head, a longer one through the edge
  // collider along its cells. The longer case does not touch the box, which the tap has already
  // switched off.
  if (pathGenerator->catLength <= 2) {
    if (_box2D) {
      _box2D->SetEnabled(true);
      // The offset is relative to the cat's node, so the head's local position is used, not its
      // world position.
      if (Head) _box2D->offset = Head->localPosition.xy();
    }
    if (_collider) _collider->SetEnabled(false);
  } else if (_collider) {
    _collider->SetEnabled(true);
  }
}

void Worm::SetEdgeCollider(wk::LineRenderer* /*l*/) {
  if (!pathGenerator || !_collider) return;
  // Reduces the visible body to the points flagged as centres, which keeps the collider light and
  // follows the cells rather than each step of the rounded corners.
  std::vector<Vec2> points;
  const Vec2 me = GetPos();
  for (const Vec2& p : pathGenerator->path) {
    const int i = pathGenerator->FindTileIndex(p);
    // A visible point that is not on the built path, such as one past the end of the road, has no
    // tile and is left out.
    if (i < 0) continue;
    const tile& t = pathGenerator->pathTile[static_cast<size_t>(i)];
    // World to local: a centre at (3, 4) for a cat at (1, 1) becomes (2, 3).
    if (t.isCenterPoint) points.push_back(t.center - me);
  }
  _collider->SetPoints(points);
}

// ---------------------------------------------------------------- shrink back

int Worm::CheckWormIsACell() const {
  if (!pathGenerator) return 0;
  // Counts the road cells the body still holds. The WORM type alone is not enough, since a cell
  // the tail has left may now belong to another cat: a road of five cells with two released gives
  // 3.
  int n = 0;
  for (BaseCell* c : pathGenerator->_road)
    if (c && c->type == TypeCell::WORM && pathGenerator->HoldsCell(c)) ++n;
  return n;
}

// With a single cell held there is nothing to shrink back from.
bool Worm::CanUndo() const { return CheckWormIsACell() > 1; }

void Worm::Undo() {
  // Does not ask CanUndo itself and does nothing without a path generator.
  if (pathGenerator) pathGenerator->Magic();
}

void Worm::OnDestroy() {
  // The pooled line outlives the cat; a fade still running on it must not touch a dead cat.
  line = nullptr;
}

}  // namespace whiskers
