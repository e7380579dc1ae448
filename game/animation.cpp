// Placeholder until the character animation lands.
#include "game/animation.h"

CharacterAnimation characterAnimation;
float rollSpin = 0.0f;

bool loadAnimation(const char*) { return true; }
void prepareAnimation() {}
void stepAnimation() {}
void setAnimation(uint8_t) {}
void poseGroupPositions(int, const Matrix&) {}
void poseGroupNormals(int, const Matrix&) {}
void resetAnimation() {}
