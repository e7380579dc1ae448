// The image decoder, compiled into the png target so that AddressSanitizer
// checks every access it makes. Its own undefined behaviour is not checked
// (see CMakeLists.txt): the game runs the system's prebuilt copy.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
