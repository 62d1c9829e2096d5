// Compiled by the LayerCheck tests with the game's settings: game code reaches the engine.
#include "engine/object.h"

int LayerProbe() { return 0; }
