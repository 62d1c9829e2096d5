// A layer fault on purpose: scripts/check_layers must name each include below (tests/layers).
#pragma once
#include "game/board/level_data.h"
#include <fontconfig/fontconfig.h>
