// stb_vorbis, compiled once for the format layer: the decoder behind
// readOggVorbis (assets/ogg_vorbis.cpp), which checks what it is handed and
// what it gives back. Only the decoding from memory is built; its warnings
// are the library's and are not shown (see CMakeLists.txt).
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
