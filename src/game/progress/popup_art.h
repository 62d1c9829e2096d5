// Pictures of the level-end, energy, connectivity, rating and reward popups, painted once and
// cached.
#pragma once
#include "engine/graphics.h"
#include "game/play/type_booster.h"

namespace whiskers::art {

wk::TexturePtr AdIcon();          ///< a small video sign for the buttons that play an ad
wk::TexturePtr ClockFace();       ///< round alarm clock, for the time-up ring's centre
wk::TexturePtr RingTrack();       ///< the dim ring behind the time-up countdown
wk::TexturePtr RingFill();        ///< the bright ring the countdown empties (radial fill)
wk::TexturePtr BrokenHeart();     ///< the lose popup's picture
wk::TexturePtr HeartPlus();       ///< a heart with a "+" badge, for the energy popups
wk::TexturePtr EmptyHeart();      ///< an outlined empty heart
wk::TexturePtr WifiOffIcon();     ///< wifi arcs struck through
wk::TexturePtr SpinnerTexture();  ///< the connectivity check's loading sign
wk::TexturePtr HomeIcon();
wk::TexturePtr ReplayIcon();
wk::TexturePtr PlayIcon();        ///< a right-pointing triangle
wk::TexturePtr RaysTexture();     ///< soft light rays behind the win popup's stars
wk::TexturePtr CatFace(bool happy);  ///< a cat's face, cheering or sad

// --- rewards: the daily calendar, the wool box and the booster offer ---
/// A calendar slot (240 x 300): cream for a plain day, glowing gold for today's.
wk::TexturePtr DailySlot(bool today);
/// The wide seventh-day slot (760 x 250), plain or today's.
wk::TexturePtr DailySlotWide(bool today);
/// The claimed mark: a round green seal with a white tick (140 x 140).
wk::TexturePtr ReceivedMark();
/// Gift pictures, all 240 x 240 so that every gift pops up at the same size.
wk::TexturePtr CoinPile(int size);  ///< 1: a few coins, 2: a stack, 3: a heap
wk::TexturePtr FreeLives();         ///< a heart with an infinity sign and a small clock
wk::TexturePtr BoosterGift(TypeBooster type);  ///< the booster's round face with its icon
wk::TexturePtr ComboGift();         ///< shrink, magic and freeze side by side
/// The wool box's ball (360 x 360) and its loose yarn end (120 x 170, the end at the top).
wk::TexturePtr WoolBallBig();
/// Queues the big wool ball's painting in steps (wk::Warmup).
void QueueWoolBallBig();
wk::TexturePtr YarnEnd();
/// A small four-pointed sparkle (64 x 64), white: the opening burst tints it.
wk::TexturePtr Sparkle();

}  // namespace whiskers::art
