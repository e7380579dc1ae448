// Reading back what was drawn, for saving frames as pictures.
#pragma once

#include <cstdint>
#include <vector>

// The pixels of the current viewport as RGB, top row first; the size goes
// into width and height.
void readFramePixels(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb);
