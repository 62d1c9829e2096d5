// The board as a level start builds it: cells, names, kinds, colours and headings, the
// background and camera sizes, the pools, the cat count and the tutorial's pick.
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "engine/graphics.h"
#include "engine/renderer.h"
#include "engine/ui.h"
#include "game/play/tutorial.h"

namespace whiskers::testing {
namespace {

// Three rows of five, holding five cats (W1, S3, W5, W9, S7), two crabs and eight other cells. The
// tests below count on those totals, on the cells' places and on the time of 75, so a change to
// this sketch has to be carried through to them.
const char* kEveryKind = R"(
level 1 time 75
W1^  F1   F2   O    B
S3>  *    A<   C|   .
W5v  Av   W9<  S7^  C
)";

class BoardTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // The level file has to be on disk before MakeBoard, because the board picks its level file
    // while it is being made.
    Ship(LevelsText(kEveryKind));
    MakeBoard();
  }
};

// Cells are one unit wide, columns grow to the right and rows grow downwards, so x = c - (cols -
// 1) / 2 and y = (rows - 1) / 2 - r. For cell (2, 3) of 3x4 that gives x = 3 - 1.5 = 1.5 and y = 1
// - 2 = -1.
TEST(BoardGeometry, CellCentresPutTheBoardOnTheOrigin) {
  struct Case {
    int r, c, rows, cols;
    wk::Vec2 at;
  } cases[] = {
      {0, 0, 1, 1, {0, 0}},       {0, 0, 3, 4, {-1.5f, 1}}, {2, 3, 3, 4, {1.5f, -1}},
      {1, 1, 3, 3, {0, 0}},       {0, 4, 1, 5, {2, 0}},     {4, 0, 5, 1, {0, -2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + " of " + std::to_string(k.rows) + "x" +
                 std::to_string(k.cols));
    EXPECT_TRUE(wk::SamePoint(CellCenter(k.r, k.c, k.rows, k.cols), k.at));
  }
}

// With more rows than columns the size is the row count (10x7 gives 10). Otherwise it is the
// column count plus 2 (4x6 gives 8), and a square board goes by its columns too, so 5x5 gives 7
// and not 5.
TEST(BoardGeometry, CameraSizeFollowsTheLongerSide) {
  struct Case {
    int rows, cols;
    float size;
  } cases[] = {{6, 4, 6}, {4, 6, 8}, {5, 5, 7}, {1, 1, 3}, {12, 12, 14}, {10, 7, 10}};
  for (const Case& k : cases) EXPECT_EQ(CameraController::SizeFor(k.rows, k.cols), k.size) << k.rows << "x" << k.cols;
}

// A crab's name has no space before the bracket, unlike the names CellName makes.
TEST(BoardGeometry, ObjectNames) {
  EXPECT_EQ(CellName(TypeCell::NONE, 2, 3), "NONE (2, 3)");
  EXPECT_EQ(CellName(TypeCell::WORM, 0, 4), "WORM (0, 4)");
  EXPECT_EQ(CellName(TypeCell::FRUITSPECIAL, 10, 0), "FRUITSPECIAL (10, 0)");
  EXPECT_EQ(CrabName(1, 2), "CRAB(1, 2)");
}

TEST_F(BoardTest, BuildsEveryCellKindAsTheRecordSays) {
  Play(0);
  // The crab's dir of 1 changes nothing, the special fruit has already moved on to colour 2.
  EXPECT_EQ(BoardSketch(),
            "W1^ F1 F2 O B\n"
            "S3> * A< C .\n"
            "W5v Av W9< S7^ C\n");
  EXPECT_EQ(board->GetRow(), 3);
  EXPECT_EQ(board->GetCol(), 5);
  EXPECT_EQ(board->GetCell(1, 1)->id, 2);
  EXPECT_EQ(board->GetCell(0, 3)->type, TypeCell::WOOL);
  EXPECT_EQ(board->GetCell(1, 3)->type, TypeCell::CRAB);
  // W5 with dir 2 heads down.
  EXPECT_EQ(dynamic_cast<Worm*>(board->GetCell(2, 0))->dir, 2);
  // Special cats count like plain ones: W1, S3, W5, W9 and S7 make five.
  EXPECT_EQ(board->countWorm, 5);
  EXPECT_EQ(board->listWormInit.size(), 5u);
  EXPECT_EQ(board->listWormCurrent.size(), 5u);
  EXPECT_EQ(board->listCrab.size(), 2u);
  // Fruit and special fruit are listed for the magic booster; wool, bone and arrows are not.
  ASSERT_EQ(board->listFruit.size(), 3u);
  // Cells are listed row by row, so F1 and F2 of the top row take indexes 0 and 1 and the special
  // fruit at (1, 1) comes third.
  EXPECT_EQ(board->listFruit[2], board->GetCell(1, 1));
  EXPECT_EQ(game->_timePlay, 75);
}

TEST_F(BoardTest, CellsSitOnTheirCentresWithTheirNames) {
  Play(0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      BaseCell* cell = board->GetCell(r, c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetRow(), r);
      EXPECT_EQ(cell->GetCol(), c);
      EXPECT_TRUE(wk::SamePoint(cell->GetPos(), CellCenter(r, c, 3, 5))) << r << "," << c;
    }
  EXPECT_EQ(board->GetCell(1, 4)->node()->name, "NONE (1, 4)");
  EXPECT_EQ(board->GetCell(0, 0)->node()->name, "WORM (0, 0)");
  EXPECT_EQ(board->GetCell(0, 1)->node()->name, "FRUIT (0, 1)");
  EXPECT_EQ(board->GetCell(1, 3)->node()->name, "CRAB(1, 3)");
  // A row of -1, or a row or column one past the end, gives null, so a caller can probe beyond
  // these edges and test the result.
  EXPECT_EQ(board->GetCell(-1, 0), nullptr);
  EXPECT_EQ(board->GetCell(3, 0), nullptr);
  EXPECT_EQ(board->GetCell(0, 5), nullptr);
}

TEST_F(BoardTest, EmptyCellsShowNoPictureEvenFromAReusedFruitCell) {
  // The first build fills the pool with fruit that carries pictures. The second build takes pooled
  // objects in order, so cell (0, 1) gets the object that was F2, and its old sprite must be
  // cleared.
  Play(0);
  // Level 2 lays an empty cell where level 1 had a fruit.
  ASSERT_TRUE(board->LoadDataFromJson(LevelsText("level 1 time 60\n. . .\n"), "test"));
  Play(0);
  auto* f = dynamic_cast<Fruit*>(board->GetCell(0, 1));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, TypeCell::NONE);
  EXPECT_FALSE(f->IsSpriteShown());
  EXPECT_EQ(f->_spriteRenderer->sprite, nullptr);
}

TEST_F(BoardTest, BackgroundFrameMaskAndCameraTakeTheBoardSize) {
  auto* cam = CameraController::Create();
  Play(0);
  cam->SetSizeCam();
  EXPECT_TRUE(board->_bgTiles->node()->activeInHierarchy());
  // Width comes from the columns and height from the rows, each halved: 5 x 3 cells become 2.5 x
  // 1.5, which the node's scale of two brings back to 5 x 3.
  EXPECT_EQ(board->_bgTiles->drawSize, wk::Vec2(2.5f, 1.5f));
  EXPECT_EQ(board->_frame->drawSize, wk::Vec2(2.5f, 1.5f));
  EXPECT_EQ(board->_mask->localScale, wk::Vec2(2.5f, 1.5f));
  // Drawn on a node scaled by two, the tiles cover the cells exactly.
  EXPECT_EQ(board->_bgTiles->node()->lossyScale(), wk::Vec2(2, 2));
  // Three rows by five columns is the wide case of SizeFor: 5 + 2 = 7.
  EXPECT_EQ(cam->cam->orthographicSize, 7);
  board->DeActiveBoard();
  EXPECT_FALSE(board->_bgTiles->node()->activeInHierarchy());
  EXPECT_FALSE(board->_frame->node()->activeInHierarchy());
}

TEST_F(BoardTest, EmptyBoardShowsOnlyTileColoursBetweenItsCells) {
  // Where two repeats of the tiled background meet, the drawing may leave a pixel open; what
  // shows through must read as the tiles' own seam, never as the frame's dark rim.
  ASSERT_TRUE(wk::Renderer::InitHeadless());
  board->LoadDataFromJson(LevelsText("level 1 time 60\n. . . . . . .\n. . . . . . .\n. . . . . . .\n"
                                     ". . . . . . .\n. . . . . . .\n. . . . . . .\n. . . . . . .\n"),
                          "test");
  auto* cam = CameraController::Create();
  Play(0);
  cam->SetSizeCam();
  wk::Renderer::Get()->DrawScene();
  const float unit = cam->cam->CanvasUnitsPerWorldUnit();
  int rimPixels = 0;
  // Each k gives one horizontal and one vertical scan line through the centres of a row and a
  // column, from -3 to 3 units, so the scans cross the seams between cells. They step one canvas
  // unit at a time and stop at 3.45, just inside the board's edge at 3.5, which keeps the frame
  // itself out of the count.
  for (int k = 0; k < 7; ++k) {
    const float mid = (static_cast<float>(k) - 3) * unit;
    for (float t = -3.45f * unit; t <= 3.45f * unit; t += 1) {
      for (wk::Vec2 p : {wk::Vec2(t, mid), wk::Vec2(mid, t)})
        if (wk::Renderer::Get()->ReadPixel(p).g < 0.8f) ++rimPixels;
    }
  }
  wk::Renderer::Shutdown();
  EXPECT_EQ(rimPixels, 0);
}

TEST_F(BoardTest, ReplayRebuildsTheSameBoard) {
  Play(0);
  const std::string first = BoardSketch();
  Run(3);
  // This is a pooled object that the replay uses again. If its type were not set afresh from the
  // record, BoardSketch would print "?" for the cell instead of "B".
  board->GetCell(0, 4)->type = TypeCell::WORM;  // as if a cat had claimed it
  Play(0);
  EXPECT_EQ(BoardSketch(), first);
  EXPECT_EQ(board->countWorm, 5);
}

TEST_F(BoardTest, ClearingDestroysCatsAndCrabsAndPoolsTheRest) {
  Play(0);
  // Refs are kept because the board's own lists are emptied by the clearing, and a Ref reads as
  // null once its object is gone, where a plain pointer would dangle.
  std::vector<wk::Ref<Worm>> cats(board->listWormInit.begin(), board->listWormInit.end());
  wk::Ref<Crab> crab = board->listCrab.front();
  board->DeActiveBoard();
  EXPECT_TRUE(board->listWormInit.empty());
  EXPECT_TRUE(board->listWormCurrent.empty());
  EXPECT_TRUE(board->listFruit.empty());
  EXPECT_TRUE(board->listCrab.empty());
  EXPECT_EQ(board->GetCell(0, 1), nullptr);
  // The lists are empty straight after DeActiveBoard, but the destroyed objects are looked at
  // after a frame has run.
  Frame();
  for (auto& c : cats) EXPECT_EQ(c, nullptr);
  EXPECT_EQ(crab, nullptr);
  for (Fruit* f : FruitPooling::instance()->listObject) EXPECT_FALSE(f->node()->activeSelf());
  for (wk::LineRenderer* l : LinePooling::instance()->listObject) {
    EXPECT_FALSE(l->node()->activeSelf());
    // A pooled line must drop its points as well as go inactive, or its next user would start with
    // the old cat's path.
    EXPECT_EQ(l->positionCount(), 0);
  }
}

TEST_F(BoardTest, PoolsReuseInListOrderAndGrowOnlyWhenAllAreInUse) {
  Play(0);
  FruitPooling* fruit = FruitPooling::instance();
  const size_t fruitCells = fruit->listObject.size();
  EXPECT_EQ(fruitCells, 15u - 5u - 2u);  // cells that are neither cats nor crabs
  const std::vector<Fruit*> before = fruit->listObject;
  Play(0);
  EXPECT_EQ(fruit->listObject, before) << "a replay makes no new fruit cells";
  // A bigger board grows the pool by exactly what is missing, new cells at the end.
  ASSERT_TRUE(board->LoadDataFromJson(LevelsText("level 1 time 60\n. . . .\n. . . .\n. . . .\n"), "test"));
  Play(0);
  // Empty cells use pooled fruit objects too, so 3 x 4 empty cells need twelve: the eight already
  // there plus four new ones.
  ASSERT_EQ(fruit->listObject.size(), 12u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), fruit->listObject.begin()));
  EXPECT_EQ(board->GetCell(0, 0), before[0]) << "the first cell laid takes the first pooled object";
  // And a smaller one leaves the rest pooled, inactive.
  ASSERT_TRUE(board->LoadDataFromJson(LevelsText("level 1 time 60\n. .\n"), "test"));
  Play(0);
  EXPECT_EQ(fruit->listObject.size(), 12u);
  int active = 0;
  for (Fruit* f : fruit->listObject) active += f->node()->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 2);

  LinePooling* lines = LinePooling::instance();
  // Puts all the lines back, so the calls below start from index 0 of the list.
  lines->DeActiveAllObject();
  const size_t n = lines->listObject.size();  // one per cat of the first level
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(lines->GetALine(), lines->listObject[0]);
  EXPECT_EQ(lines->GetALine(), lines->listObject[1]);
  // Two lines are already taken, so this takes the remaining three. The list must not grow until
  // the sixth request.
  for (size_t k = 2; k < n; ++k) lines->GetALine();
  EXPECT_EQ(lines->listObject.size(), n);
  wk::LineRenderer* extra = lines->GetALine();
  EXPECT_EQ(lines->listObject.size(), n + 1);
  EXPECT_EQ(extra, lines->listObject.back());
  EXPECT_TRUE(extra->node()->activeSelf());
}

TEST_F(BoardTest, LineMaterialsFollowTheCatColour) {
  LinePooling* lines = LinePooling::instance();
  wk::LineRenderer* l = lines->GetALine();
  // The line's colour index starts at 0 and the palette's at 1, so index 4 is palette colour 5.
  // Indexes outside 0 to 8, such as 9 and -1 below, leave the line unchanged.
  lines->SetMaterialLine(4, l);
  EXPECT_EQ(l->startColor, PaletteColor(5));
  EXPECT_EQ(l->endColor, PaletteColor(5));
  lines->SetMaterialLine(9, l);  // no tenth colour: left as it was
  lines->SetMaterialLine(-1, l);
  EXPECT_EQ(l->startColor, PaletteColor(5));
}

class CountTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // The first level has two cats and the second has none, which lets the tests below compare a
    // normal countdown with a count that starts at zero.
    Ship(LevelsText("level 1 time 60\nW1> . W2v\n. . .\n" "level 2 time 60\nF1 . C\n"));
    MakeBoard();
    game->curState = StateGame::PLAYING;
  }
};

TEST_F(CountTest, TheLastCatToLeaveWinsOnce) {
  Play(0);
  ASSERT_EQ(board->countWorm, 2);
  // The countdown is called by hand, without moving a cat, so the state is set to PLAYING first to
  // make the change to WIN visible.
  game->curState = StateGame::PLAYING;
  board->UpdateCountWorm();
  EXPECT_EQ(board->countWorm, 1);
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  board->UpdateCountWorm();
  EXPECT_EQ(board->countWorm, 0);
  EXPECT_EQ(game->curState, StateGame::WIN);
  EXPECT_EQ(wk::DeviceLog::Count("End Success"), 1);
  // A late fade must not win again, even if the state were PLAYING once more.
  game->curState = StateGame::PLAYING;
  // The count is already 0 here. It must stay there instead of going to -1, and the success log
  // and the saved level must not advance a second time.
  board->UpdateCountWorm();
  EXPECT_EQ(board->countWorm, 0);
  EXPECT_EQ(wk::DeviceLog::Count("End Success"), 1);
  EXPECT_EQ(PreData::CurLevel(), 1) << "the win moved the level on";
}

TEST_F(CountTest, ALevelWithoutCatsCannotBeWonByTheCount) {
  Play(1);
  EXPECT_EQ(board->countWorm, 0);
  EXPECT_TRUE(board->listWormInit.empty());
  // SetUp left the state at PLAYING, and building a board with a count of zero must not turn it
  // into a win.
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_EQ(wk::DeviceLog::Count("End Success"), 0);
}

TEST_F(CountTest, RemovingMovingAndUndo) {
  Play(0);
  Worm* a = board->listWormInit[0];
  Worm* b = board->listWormInit[1];
  EXPECT_FALSE(board->HasAWormMoving());
  EXPECT_FALSE(board->CanUndo()) << "every cat covers a single cell";
  // The flag is set directly, so no frame has to run to get a moving cat.
  b->_isMoving = true;
  EXPECT_TRUE(board->HasAWormMoving());
  EXPECT_FALSE(board->CanUndo());
  board->RemoveWorm(b);
  // The removed cat's flag is still true, so the answer has to come from the cats still listed in
  // listWormCurrent.
  EXPECT_FALSE(board->HasAWormMoving()) << "a cat that left no longer counts";
  board->RemoveWorm(b);  // not there any more: nothing happens
  EXPECT_EQ(board->listWormCurrent, std::vector<Worm*>{a});
  // Removal shortens listWormCurrent alone; listWormInit keeps both cats the level started with.
  EXPECT_EQ(board->listWormInit.size(), 2u);
}

class TutorialPickTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    std::string levels;
    // Levels 1 to 9 are three plain cats in a row, except level 8, which has special cats in its
    // second and third columns, and level 9, which has two plain cats.
    for (int id = 1; id <= 9; ++id)
      levels += "level " + std::to_string(id) + " time 60\n" +
                (id == 8 ? "W1> S2v S3^\n" : id == 9 ? "W1> W2v\n" : "W1> W2v W3^\n");
    Ship(LevelsText(levels));
    MakeBoard();
    wk::Node* canvas = wk::World::Get().CreateNode("Canvas");
    canvas->AddComponent<wk::Canvas>();
    tutorial = Tutorial::Create(canvas);
    game->tutorial = tutorial;
  }
  Tutorial* tutorial = nullptr;
};

TEST_F(TutorialPickTest, FirstLevelPointsAtOneOfItsCats) {
  std::set<int> picked;
  for (int k = 0; k < 12; ++k) {
    Play(0);
    BaseCell* cell = tutorial->cellSelected.get();
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(std::find(board->listWormInit.begin(), board->listWormInit.end(), cell), board->listWormInit.end());
    EXPECT_TRUE(game->isTutorial);
    // The cats stand in one row, so the column tells which one was picked.
    picked.insert(cell->GetCol());
    // Cleared so that the next round shows Play setting it again, not a value left over from this
    // one.
    game->isTutorial = false;
  }
  EXPECT_GT(picked.size(), 1u) << "the cat is drawn at random";
}

TEST_F(TutorialPickTest, EighthLevelPointsAtItsFirstSpecialCat) {
  Play(7);
  ASSERT_NE(tutorial->cellSelected.get(), nullptr);
  // Index 7 is level 8. The plain cat at column 0 is passed over, and of the two special cats the
  // one at column 1 comes first.
  EXPECT_EQ(tutorial->cellSelected.get(), board->GetCell(0, 1));
  EXPECT_TRUE(game->isTutorial);
}

TEST_F(TutorialPickTest, OtherLevelsAndAnEighthLevelWithoutSpecialCatsPointAtNothing) {
  // These indexes are levels 2, 3, 6 and 7, which have cats but no tutorial cell.
  for (int index : {1, 2, 5, 6}) {
    Play(index);
    EXPECT_EQ(tutorial->cellSelected.get(), nullptr) << index;
    EXPECT_FALSE(game->isTutorial) << index;
  }
  ASSERT_TRUE(board->LoadDataFromJson(
      LevelsText("level 8 time 60\nW1> W2v\nlevel 1 time 60\nW1>\n"), "no special cat on level 8"));
  Play(7);
  EXPECT_EQ(tutorial->cellSelected.get(), nullptr);
  EXPECT_FALSE(game->isTutorial);
}

}  // namespace
}  // namespace whiskers::testing
