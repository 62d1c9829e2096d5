/*
 * Prints the head index, length, tile count and path points over 40 frames while a special cat
 * turns left into its second fruit; nothing is asserted.
 */
#include <cstdio>
#include "cat_fixture.h"
#include "engine/graphics.h"
namespace whiskers::testing {
TEST_F(CatBoard, TmpDumpCorner) {
  Lay({". S4v .", "F4 F4 .", ". A ."});
  Worm* w = Cat(0, 1);
  w->pathGenerator->CatStartMove();
  for (int f = 0; f < 40; ++f) {
    Frame();
    auto& p = w->pathGenerator->path;
    std::printf("f%d hi=%d len=%d n=%zu:", f, w->pathGenerator->headIndex, w->pathGenerator->catLength, w->pathGenerator->pathTile.size());
    for (auto& q : p) std::printf(" (%.3f,%.3f)", q.x, q.y);
    std::printf("\n");
  }
}
}
