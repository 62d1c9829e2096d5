// A layer fault on purpose: scripts/check_layers must name each include below (tests/layers).
#pragma once
#include <SDL.h>
#include "engine/math.h"
#include "game/board/base_cell.h"
