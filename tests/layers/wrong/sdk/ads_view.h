// A layer fault on purpose: scripts/check_layers must name each include below (tests/layers).
#pragma once
#include "engine/log.h"
#include "game/services/ads_manager.h"
#include <sqlite3.h>
