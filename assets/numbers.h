// Float-to-integer conversions that a broken file's numbers cannot make
// undefined, shared by the level load and the scene that colours its
// vertices.
#pragma once

#include <cstdint>

// Float to int32 truncated toward zero, with out-of-range values (which a
// plain cast leaves undefined) pinned to 0: a broken file's numbers can be
// anything.
int32_t truncateToInt(float value);
// A level vertex's grey level from its shade (0.25..1.0 in the level file):
// the low byte of trunc(shade x 255), 0 when that is past int range.
uint8_t shadeByte(float shade);
