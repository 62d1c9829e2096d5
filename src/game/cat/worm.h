// A cat on the board: its looks (head and tail skeletons, tail sprite, body line, glass icon of a
// special cat), its tap targets, its heading and its moving flag, the tap with its gates, the
// bump, the fade when it has run off, and the shrink-back test. Its road and motion are
// PathGenerator's, on the same node.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/board/base_cell.h"
#include "game/cat/body_geometry.h"

namespace wk {
class BoxCollider2D;
class EdgeCollider2D;
class LineRenderer;
class Node;
class SkeletonAnimation;
class Sprite;
class Texture;
}  // namespace wk

namespace whiskers {

class PathGenerator;
class CatLook;

/// Scene values of the cat template, from assets/config/cat.json (these defaults when missing).
struct CatSceneValues {
  float radius = 0.5f;
  int numbertile = 20;
  float percentConner = 0.5f;
  int catStartLength = 2;
  /// Seconds between two body steps.
  float speedSpecial = 0.02f;
  /// Seconds of the fade when a cat leaves.
  float speed = 0.1f;
  /// Radius of the body's tap target around the centres of its cells, and the head box's side.
  float edgeRadius = 0.45f;
  float boxSize = 0.9f;

  /// Read once.
  static const CatSceneValues& Get();
};

class Worm : public BaseCell {
 public:
  // --- scene (set by the cat template) ---
  PathGenerator* pathGenerator = nullptr;
  /// Child nodes drawn at the two ends of the body; their art faces down at rotation 0.
  wk::Node* Head = nullptr;
  wk::Node* Tail = nullptr;
  wk::SkeletonAnimation* HeadAnim = nullptr;
  wk::SkeletonAnimation* TailAnim = nullptr;
  /// Skin names of head and tail: element k - 1 for colour k.
  std::vector<std::string> listAnimHead;
  std::vector<std::string> listAnimTail;
  wk::Sprite* TailRenderer = nullptr;
  std::vector<std::shared_ptr<wk::Texture>> _listSpriteTail;
  /// Shown on special cats only.
  wk::Sprite* glassIcon = nullptr;
  std::vector<std::shared_ptr<wk::Texture>> _listSpriteGlass;
  /// Tap target along the body of a long cat.
  wk::EdgeCollider2D* _collider = nullptr;
  /// Tap target at the head of a short cat.
  wk::BoxCollider2D* _box2D = nullptr;
  /// Poses head, glasses and tail from the skeletons (the cat art).
  CatLook* look = nullptr;

  // --- state ---
  /// Animation last started on the head; empty: none.
  std::string _curAnim;
  /// The body line, taken from LinePooling by InitOnStart.
  wk::LineRenderer* line = nullptr;
  /// Heading in the level file's coding: 0 up, 1 right, 2 down, 3 left.
  int dir = 0;
  /// Unit vector opposite to the heading (up -> (0, -1)).
  wk::Vec2 curDir{0, 0};
  /// Seconds of the fade when the cat leaves.
  float speed = 0.1f;
  bool _isWormSpecial = false;
  /// A move or a bump is under way; taps are ignored while set.
  bool _isMoving = false;

  /// The cat template: a node under `parent` with Worm, PathGenerator, head and tail
  /// skeletons drawn by the cat art, tail sprite, glass icon and both colliders, with the
  /// scene values of the body geometry. The board then calls CheckIsSpecial, SetDirMoveStart,
  /// sets row and column, and InitOnStart.
  static Worm* Create(wk::Node* parent);

  /// Special cat or not; shows the glass icon of colour `id` on a special cat. `id` is set first.
  void CheckIsSpecial(bool isTrue);
  /// Heading 0-3: sets the path generator's directions, curDir and the head and tail rotation.
  /// Other values change `dir` only.
  void SetDirMoveStart(int newDir);
  /// Takes a body line, resets the geometry, shows head and tail, looks of colour `id`,
  /// colliders, and idles after 0 or 1 s of real time.
  void InitOnStart();
  /// Looks of colour `newId` (1-9): head and tail skins, tail sprite. Also the magic booster's.
  void UpdateUIWorm(int newId);
  /// Starts `animName` on the head unless it is the animation last started there.
  void PlayAnimHead(const std::string& animName, bool isLoop);
  /// Always starts `animName`, looping, on the tail.
  void PlayAnimTail(const std::string& animName);
  /// The bump: the head nudges 0.2 units forward in `time` seconds and back in as long.
  void WormTrigger(float time);
  /// The cat has run off: fades out in `speed` seconds, counts out, leaves listWormCurrent.
  void DeAvtiveWorm();
  /// curDir / dir from the path generator's endDirection.
  void ConvertCurdir();
  void ConvertDir();
  /// Edge collider through the centres of the cells the visible body covers (`l` unused).
  void SetEdgeCollider(wk::LineRenderer* l);
  /// Length 2 or less: the head box; longer: the body edge.
  void CheckActiveBoxCollider();
  void ResetCollider();

  /// Road cells the body still covers (kind WORM).
  int CheckWormIsACell() const;
  /// More than one such cell: the shrink booster may pull the cat back.
  bool CanUndo() const;
  void Undo();

  /// A tap on one of the cat's colliders.
  void OnMouseDown() override;
  void OnDestroy() override;

 private:
  void SyncLineEndsToHeadAndTail();
};

/// curDir of a heading 0-3 (level-file coding); (0, 0) otherwise.
wk::Vec2 CurDirOf(int dir);
/// Head and tail rotation in degrees of a heading 0-3.
float RotationOf(int dir);
/// Direction of a heading 0-3 (top for others).
Direction DirectionOf(int dir);
/// Level-file heading of a Direction.
int DirOf(Direction d);

}  // namespace whiskers
