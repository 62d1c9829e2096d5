// The cats' look, painted by code: a head with ears and a face in four expressions, a tail and
// special cats' glasses, per colour; and the component that poses them every frame from the head
// and tail skeletons' animations (idle breathing and blinking, run bobbing, the squash of a bump,
// the open mouth of eating, the tail's wag). Must not change any game state: it only draws.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {
class DrawContext;
class LineRenderer;
class Sprite;
class Texture;
struct SkeletonPose;
}  // namespace wk

namespace whiskers {

class Worm;

enum class CatFace { Normal, Blink, Eat, Impact };

/// The pictures of one colour.
struct CatArtColour {
  std::array<std::shared_ptr<wk::Texture>, 4> head;  ///< by CatFace
  std::shared_ptr<wk::Texture> tail;
  std::shared_ptr<wk::Texture> glass;
};

/// Every colour's pictures, each colour painted on its first use (main thread only).
class CatArt {
 public:
  static const CatArt& Shared();
  /// Colour 1-9 (others: colour 1).
  const CatArtColour& Of(int id) const;

  /// The little burst shown in front of a bumping cat's face (any colour).
  const std::shared_ptr<wk::Texture>& Burst() const;

  /// Skin names of the head and tail skeletons: "head3", "tail3".
  static std::string HeadSkin(int id);
  static std::string TailSkin(int id);
  /// Colour named by a skin ("head3" -> 3); 0 when it names none.
  static int ColourOfSkin(const std::string& skin);

  /// World sizes: the head picture (ears included), the tail picture (base at its bottom edge).
  static constexpr float kHeadSize = 0.9f;
  static constexpr wk::Vec2 kTailSize{0.34f, 0.5f};
  /// Width of the body band, world units (a cell is 1).
  static constexpr float kBodyWidth = 0.62f;

 private:
  CatArt() = default;
  mutable std::array<CatArtColour, 9> colours_;
  mutable std::shared_ptr<wk::Texture> burst_;
};

/// How the head looks at a moment of its animation.
struct HeadPose {
  CatFace face = CatFace::Normal;
  wk::Vec2 scale{1, 1};
  /// Degrees added to the head's turn.
  float wobble = 0;
  /// Shift along the head's own axes, world units (y: back along the body).
  wk::Vec2 offset{0, 0};
  /// Opacity of the bump's burst in front of the face.
  float burst = 0;
};
/// `animation` at `time` seconds into a play of `duration`; `total` counts the looped time
/// (blinks come every few loops of idle), `phase` spreads the cats' blinks apart.
HeadPose HeadPoseOf(const std::string& animation, float time, float duration, float total,
                    float phase);
/// Degrees the tail swings at a moment of its animation.
float TailWagOf(const std::string& animation, float time, float duration);

/// Poses a cat's head, glasses and tail every frame and draws the body's outline.
class CatLook : public wk::Component {
 public:
  Worm* worm = nullptr;
  wk::Sprite* headSprite = nullptr;
  wk::Sprite* burstSprite = nullptr;
  wk::Node* tailPivot = nullptr;
  /// 0..1, set from the cat so that blinks do not happen all at once.
  float phase = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

/// Tabby stripes across the body band, drawn above it: chevrons every 0.3 units from the tail
/// (so the pattern travels with the cat), none under the head.
class BodyStripes : public wk::Component {
 public:
  Worm* worm = nullptr;
  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};
/// The stripes of a body drawn along `pts`, tail first: three points each, the middle one on the
/// body's centre line.
std::vector<std::array<wk::Vec2, 3>> StripesAlong(const std::vector<wk::Vec2>& pts);
void DrawStripes(wk::DrawContext& ctx, const std::vector<wk::Vec2>& pts, wk::Color color);

}  // namespace whiskers
