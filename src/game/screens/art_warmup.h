// The pictures the main scene, the popups and the levels show, queued for painting while the
// start-up screen plays (wk::Warmup), so that building the home screen and starting a level
// paint nothing.
#pragma once

namespace whiskers {

/// Picks the texels the pictures keep for the screen: half across where a window shows the
/// canvas at half its size or less (a desktop window), all of them otherwise (a phone, headless).
/// Called before anything is painted.
void ChooseTextureScale();
/// Queues one job per picture (or per small group), in the order the game first shows them.
void QueueArtWarmup();
/// In a window: lays out every text of the scene ahead of its first showing (and so uploads
/// its glyphs), a job each, run by a keeper that goes on working the queue after the start-up
/// screen. Called once the main scene is built; does nothing headless (nothing is drawn).
void QueueTextWarmup();

}  // namespace whiskers
