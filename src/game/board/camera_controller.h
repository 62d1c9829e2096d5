// The game camera: sizes the orthographic view to the board of the current level.
#pragma once
#include "engine/singleton.h"

namespace wk {
class Camera;
class Node;
}

namespace whiskers {

class CameraController : public wk::Singleton<CameraController> {
 public:
  /// The game camera (scene); the one on this component's node when left null.
  wk::Camera* cam = nullptr;

  /// Half the visible height, in world units, for a board of `rows` x `cols`:
  /// rows when rows > cols, otherwise cols + 2 (so a wide board still fits a portrait screen).
  static float SizeFor(int rows, int cols);
  /// Sizes the camera to the board's current rows and columns.
  void SetSizeCam();

  /// Makes the camera object of the main scene: a node "Main Camera" with a camera looking at
  /// the board, and this component.
  static CameraController* Create(wk::Node* parent = nullptr);
};

}  // namespace whiskers
