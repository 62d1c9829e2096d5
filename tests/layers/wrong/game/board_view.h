// A layer fault on purpose: scripts/check_layers must name each include below (tests/layers).
#pragma once
#include "engine/object.h"
#include "sdk/ads.h"
 #  include <SDL2/SDL_image.h>
#include "tools/level_tools.h"
