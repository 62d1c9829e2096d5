// The pictures the main scene, the popups and the levels show, queued for painting while the
// start-up screen plays (wk::Warmup), so that building the home screen and starting a level
// paint nothing.
#pragma once

namespace whiskers {

/// Queues one job per picture (or per small group), in the order the game first shows them.
void QueueArtWarmup();
/// In a window: lays out every text of the scene ahead of its first showing (and so uploads
/// its glyphs), a job each, run by a keeper that goes on working the queue after the start-up
/// screen. Called once the main scene is built; does nothing headless (nothing is drawn).
void QueueTextWarmup();

}  // namespace whiskers
