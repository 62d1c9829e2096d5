// The pictures the main scene, the popups and the levels show, queued for painting while the
// start-up screen plays (wk::Warmup), so that building the home screen and starting a level
// paint nothing.
#pragma once

namespace whiskers {

/// Queues one job per picture (or per small group), in the order the game first shows them.
void QueueArtWarmup();

}  // namespace whiskers
