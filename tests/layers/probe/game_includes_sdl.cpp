// Compiled by the LayerCheck tests with the game's settings: this must fail, SDL is the engine's.
#include <SDL.h>

int LayerProbe() { return SDL_GetTicks() > 0; }
