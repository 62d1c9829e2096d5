// Pictures of the board itself, painted by code: the checker of soft tiles under the cells and
// the rounded frame around them.
#pragma once
#include <memory>

namespace wk {
class Texture;
}

namespace whiskers {

/// Pixels per cell in the board pictures.
inline constexpr int kBoardPixelsPerCell = 64;

/// One repeat of the background: 2 x 2 cells of two soft alternating tiles with a gentle
/// inner shade, drawn tiled so the checker follows the cells.
std::shared_ptr<wk::Texture> MakeBoardTileTexture();
/// A rounded frame for a board of `rows` x `cols` cells, with its margin around them. Cut from
/// one frame painted once (its corners and rims kept, its middle stretched), so a new board size
/// costs a resample, not a painting.
std::shared_ptr<wk::Texture> MakeBoardFrameTexture(int rows, int cols);
/// Paints the frame every size is cut from (MakeBoardFrameTexture does it when needed).
void PaintBoardFrame();
/// The rainbow halo drawn behind a special fruit, one cell across, so that it reads as special
/// whatever colour it shows.
std::shared_ptr<wk::Texture> MakeSpecialFruitHalo();
/// Margin of the frame outside the cells, world units.
inline constexpr float kFrameMargin = 0.3f;

}  // namespace whiskers
