// Placeholder until the level loader lands.
#include "game/level.h"

Level level;
CollisionGrid collisionGrid;

bool loadLevel(const char*) { return true; }
void buildLevel(const LmfLevel&) {}
