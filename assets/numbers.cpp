#include "assets/numbers.h"

int32_t truncateToInt(float value)
{
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(value);
}

uint8_t shadeByte(float shade)
{
    // A broken file's normal can put the value outside int range; such a
    // vertex is black.
    return static_cast<uint8_t>(truncateToInt(shade * 255.0f) & 0xFF);
}
