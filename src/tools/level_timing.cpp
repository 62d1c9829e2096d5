// TimedBoard of level_tools.h: the moves of the model, timed as the game draws them. Each cat
// keeps the game's body state in path points (its road of cell centres, the path through them
// with its rounded corners, the visible window's head index and length, where its tail sprite
// stands) and every step is counted as the game's body routines count it: one point per body
// step, each step waiting 0.02 s, which is two frames at 60 frames a second.
#include <algorithm>
#include <cmath>

#include "game/cat/body_geometry.h"
#include "tools/level_tools.h"

namespace whiskers {

namespace {

Direction DirectionOfHeading(int d) {
  switch (d) {
    case 1: return Direction::right;
    case 2: return Direction::bottom;
    case 3: return Direction::left;
    default: return Direction::top;
  }
}

/// The cat template's geometry (assets/config/cat.json): 20 points a circle, corners of half a
/// cell tightened by half.
const BodyGeometry kGeometry{20, 0.5f, 0.5f};
constexpr int kStartLength = 2;
constexpr int kFramesPerBodyStep = 2;

}  // namespace

void TimedBoard::Body::Lay(wk::Vec2 cell, Direction heading) {
  road = {cell};
  start = heading;
  Regenerate();
  headIndex = 1;
  catLength = kStartLength;
  Show();
}

void TimedBoard::Body::Regenerate() {
  Direction d = start;
  path = GenerTile(kGeometry, road, d, &index);
}

void TimedBoard::Body::Show() {
  const int n = static_cast<int>(path.size());
  if (n == 0) return;
  tail = path[static_cast<size_t>(std::clamp(headIndex - catLength + 1, 0, n - 1))].position;
}

bool TimedBoard::Body::TailOnCentre() const {
  const int i = index.FindFirst(tail, path);
  return i >= 0 && path[static_cast<size_t>(i)].isCenterPoint;
}

int TimedBoard::Body::Slide() {
  int frames = 0;
  for (;;) {
    headIndex += 1;
    if (headIndex >= static_cast<int>(path.size())) {
      headIndex -= 1;
      return frames;
    }
    frames += kFramesPerBodyStep;
    Show();
  }
}

int TimedBoard::Body::Grow() {
  int frames = 0;
  if (!TailOnCentre()) {
    for (;;) {
      headIndex += 1;
      if (TailOnCentre() || headIndex >= static_cast<int>(path.size())) {
        headIndex -= 1;
        break;
      }
      frames += kFramesPerBodyStep;
      Show();
    }
  }
  for (;;) {
    catLength += 1;
    headIndex += 1;
    if (headIndex < static_cast<int>(path.size())) {
      frames += kFramesPerBodyStep;
      Show();
      continue;
    }
    catLength -= 1;
    headIndex -= 1;
    return frames;
  }
}

TimedBoard::TimedBoard(const SimBoard& board) : board_(board) {
  for (const SimCat& cat : board_.cats) {
    Body body;
    body.Lay(Centre(cat.Head()), DirectionOfHeading(cat.dir));
    bodies_.push_back(std::move(body));
  }
}
wk::Vec2 TimedBoard::Centre(int cell) const {
  // As the board lays its cells out: centred on the world origin, one unit a cell, rows down.
  const float r = static_cast<float>(cell / board_.cols), c = static_cast<float>(cell % board_.cols);
  return {c - static_cast<float>(board_.cols - 1) * 0.5f, static_cast<float>(board_.rows - 1) * 0.5f - r};
}

TapOutcome TimedBoard::Tap(int index, SpecialFruitRule rule) {
  TapOutcome out = board_.Tap(index, rule);
  if (board_.IsCrabTap(index) || index < 0 || index >= static_cast<int>(bodies_.size())) return out;
  if (!out.Changed() && !out.left) {
    out.seconds = MoveTiming::kBumpFrames * MoveTiming::kFrame;
    return out;
  }
  Body& body = bodies_[static_cast<size_t>(index)];
  int frames = 0;
  for (size_t i = 0; i < out.entered.size(); ++i) {
    body.road.push_back(Centre(out.entered[i]));
    body.Regenerate();
    frames += out.grew[i] ? body.Grow() : body.Slide();
  }
  // Running off: the body moves its length and 25 points more; a bump: 0.2 s out and back.
  if (out.left) frames += kFramesPerBodyStep * (body.catLength + 25);
  else frames += MoveTiming::kBumpFrames;
  out.seconds = frames * MoveTiming::kFrame;
  return out;
}

bool TimedBoard::Shrink() {
  std::vector<bool> grown;
  for (const SimCat& cat : board_.cats) grown.push_back(!cat.gone && cat.body.size() > 1);
  if (!board_.Shrink()) return false;
  for (size_t i = 0; i < grown.size(); ++i)
    if (grown[i]) bodies_[i].Lay(Centre(board_.cats[i].Head()), DirectionOfHeading(board_.cats[i].dir));
  return true;
}

}  // namespace whiskers
