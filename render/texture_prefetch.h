// The start-up's PNG files decoded on a second thread while the window and
// its OpenGL context are being made, which takes the start-up's longest
// stretch and needs none of them. Each load still reads its file as before
// (the data digest and the errors come from that read, in the same order);
// it takes the decoded pixels from here only when they were decoded from the
// very same bytes, and decodes them itself otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/image_decode.h"

// Starts decoding the named data files, in this order, through the mod
// lookup as it stands (it must not change until stopTexturePrefetch).
void startTexturePrefetch(std::vector<std::string> names);
// Moves the image decoded from `bytes` for `name` into `image`, waiting for it
// if it is still being decoded. False when nothing is prefetching, the file
// was not asked for, held other bytes or did not decode.
bool takePrefetchedImage(const char* name, const std::vector<uint8_t>& bytes, RgbaImage& image);
// Ends the thread and forgets what was not taken. Safe to call at any time.
void stopTexturePrefetch();
