// The pictures of the screens around the levels (start-up screen, home, curtain, story, settings),
// painted by code on first use and shared. Pure painting: no scene objects.
#pragma once
#include "engine/graphics.h"
#include "engine/math.h"

namespace whiskers::screen_art {

/// Home sky: warm afternoon gradient with clouds and soft hills (540 x 960, drawn over the whole
/// canvas).
wk::TexturePtr HomeBackground();
/// The game's backdrop behind the board: deep teal with faint paw prints (270 x 480).
wk::TexturePtr GameBackground();
/// Start-up screen: dusk gradient with stars and roofs (540 x 960).
wk::TexturePtr SplashBackground();
/// The curtain's cloth: candy gradient (270 x 480).
wk::TexturePtr CurtainBackground();
/// The curtain's scalloped hem (1500 x 100), the cloth's colour on transparent.
wk::TexturePtr CurtainHem();
/// A soft round glow, white fading to clear (256 x 256).
wk::TexturePtr Glow();
/// Tile of scattered paw prints in white on transparent (256 x 256), for scrolling patterns.
wk::TexturePtr PawPattern();

/// Dark translucent pill behind a counter (360 x 110).
wk::TexturePtr CounterPill();
/// Gear (120 x 120), white.
wk::TexturePtr GearIcon();
/// Gift box (140 x 140).
wk::TexturePtr GiftIcon();
/// Red notice dot with "!" (64 x 64).
wk::TexturePtr NoticeBadge();
/// Green "+" disc (80 x 80).
wk::TexturePtr PlusButton();
/// Heart with an infinity sign (128 x 128).
wk::TexturePtr InfinityHeart();
/// Soft diagonal light strip for a button's sweep (120 x 200).
wk::TexturePtr LightStrip();
/// Big green play button face (640 x 220).
wk::TexturePtr PlayButton();
void QueuePlayButton();  ///< its painting in steps (wk::Warmup)
/// Logo plate: a ribbon with two ears peeking over it (900 x 300); the title text goes on top.
wk::TexturePtr LogoPlate();
/// Loading bar track and fill (760 x 64).
wk::TexturePtr BarTrack();
wk::TexturePtr BarFill();
/// A round shadow under a cat (200 x 60).
wk::TexturePtr SoftShadow();
/// Note, speaker and phone glyphs for the settings rows (96 x 96), white.
wk::TexturePtr MusicIcon();
wk::TexturePtr SoundIcon();
wk::TexturePtr VibrateIcon();
/// The story's skip pill with a double arrow (300 x 110).
wk::TexturePtr SkipPill();

/// Lets go of the start-up screen's own pictures (its sky and bar) once it is gone: nothing else
/// shows them.
void ReleaseStartupArt();

// --- story ---
/// Night town with a moon (540 x 960).
wk::TexturePtr StoryNight();
/// A tiled roof ridge the cats sit on (1080 x 420).
wk::TexturePtr StoryRoof();
/// Queues the roof's painting in steps (wk::Warmup).
void QueueStoryRoof();
/// The caption plate (960 x 260).
wk::TexturePtr CaptionPlate();
/// Lets go of the story's pictures once it has been told (a later showing paints them again).
void ReleaseStoryArt();

// --- the home scene's props ---
/// A round cushion the cats lie on (900 x 300).
wk::TexturePtr Cushion();
void QueueCushion();  ///< its painting in steps (wk::Warmup)
/// Fish bowl glass and rim (260 x 260) and the water inside it (220 x 150).
wk::TexturePtr BowlGlass();
wk::TexturePtr BowlWater();
/// A small orange fish (80 x 50), facing right.
wk::TexturePtr Fish();

// --- cats on the canvas ---
/// A sitting cat's body with front paws in colour `id` (1-9), 180 x 190 px.
wk::TexturePtr SittingBody(int id);
/// A lying cat's band body of `cells` cells in colour `id` (1-9), bent into a gentle wave;
/// 96 px per cell. The head goes at the picture's right end, the tail at its left. Shown at
/// kLyingBandShown of that size, and painted at it.
wk::TexturePtr LyingBand(int id, int cells);
inline constexpr float kLyingBandShown = 0.72f;

}  // namespace whiskers::screen_art
