// The pictures of the in-game display, painted by code on first use and shared: booster icons
// that say what each booster does, the clock, frost, warning glow, badges, lock, the tutorial's
// ring, mask and paw, and the claim presentation's rays. Pure painting: no scene objects.
#pragma once
#include "engine/graphics.h"
#include "engine/paint.h"
#include "game/play/type_booster.h"

namespace whiskers::play_art {

/// Round candy button face (200 x 200) in the booster's colour.
wk::TexturePtr BoosterButton(TypeBooster type);
/// The booster's icon (160 x 160): stopwatch with "+", inward arrows, magic wand, snowflake.
wk::TexturePtr BoosterIcon(TypeBooster type);
/// Caption under a bar button: "+30s", "Shrink", "Magic", "Freeze".
const char* BoosterCaption(TypeBooster type);
/// The claim presentation's large icon (320 x 320): the button face with the icon on it.
wk::TexturePtr ClaimIcon(TypeBooster type);
/// The claim icon painted `pixels` across (pictures that show it inside them paint it afresh: a
/// texture's pixels go once it is uploaded).
wk::Image32 PaintClaimIcon(TypeBooster type, int pixels);
/// Rounded panel behind the booster bar (1020 x 300).
wk::TexturePtr BarPanel();
/// Red count badge (72 x 72).
wk::TexturePtr Badge();
/// Green "+" sign (72 x 72).
wk::TexturePtr AddSign();
/// Padlock on a dark disc covering a bar button (200 x 200).
wk::TexturePtr LockCover();
/// Alarm clock (110 x 110).
wk::TexturePtr ClockIcon();
/// The clock's dark pill (420 x 140).
wk::TexturePtr ClockPanel();
/// The same pill iced over (420 x 140).
wk::TexturePtr ClockFrozen();
/// An ice chunk (110 x 100).
wk::TexturePtr IcePiece();
/// Screen frost (540 x 960, drawn over the whole canvas): crystals growing in from the edges.
wk::TexturePtr FrostOverlay();
/// Queues the frost's painting in steps (wk::Warmup), so that no frame paints all of it.
void QueueFrostOverlay();
/// Red glow around the screen edge (270 x 480, drawn over the whole canvas).
wk::TexturePtr WarningGlow();
/// Pause button face (150 x 150).
wk::TexturePtr PauseButton();
/// Skip button face (150 x 150): double arrow.
wk::TexturePtr SkipButton();
/// Tutorial ring (256 x 256): a bright ring with a soft glow.
wk::TexturePtr SpotRing();
/// Dark square with a soft round hole in the middle (256 x 256; hole diameter half the side).
wk::TexturePtr MaskHole();
/// Pointing cat paw (160 x 160); its toe tip is at (0.22, 0.82) of the picture (pivot, y up).
wk::TexturePtr Paw();
inline constexpr float kPawTipX = 0.22f, kPawTipY = 0.82f;
/// Light rays (512 x 512).
wk::TexturePtr Rays();
/// Green claim button (380 x 140).
wk::TexturePtr ClaimButton();
/// Banner strip of the hard-level warning (1080 x 180): dark red with hazard stripes.
wk::TexturePtr WarningStrip();
/// Warning triangle (220 x 200).
wk::TexturePtr WarningSign();

}  // namespace whiskers::play_art
