// Sizing the game camera to the board.
#include "game/board/camera_controller.h"

#include "engine/graphics.h"
#include "game/board/board_controller.h"

namespace whiskers {

float CameraController::SizeFor(int rows, int cols) {
  return static_cast<float>(rows > cols ? rows : cols + 2);
}

void CameraController::SetSizeCam() {
  wk::Camera* c = cam ? cam : node()->GetComponent<wk::Camera>();
  if (!c) return;
  BoardController* board = BoardController::instance();
  c->orthographicSize = SizeFor(board->GetRow(), board->GetCol());
}

CameraController* CameraController::Create(wk::Node* parent) {
  wk::Node* n = parent ? parent->CreateChild("Main Camera") : wk::World::Get().CreateNode("Main Camera");
  auto* camera = n->AddComponent<wk::Camera>();
  // A calm sea-green behind the warm board, so the board and its fruit stand out.
  camera->backgroundColor = wk::Color::RGB(0x86c5bd);
  camera->orthographicSize = 7;
  auto* cc = n->AddComponent<CameraController>();
  cc->cam = camera;
  cc->SetKeepAlive(true);
  return cc;
}

}  // namespace whiskers
