// The one way every loader opens a data file: the constant name is copied into
// a DATA_PATH_MAX buffer, passed through resolveDataPath and opened in binary
// mode.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/file_place.h"
#include "modding/data_error.h"
#include "modding/mods.h"

// The largest data file read. The largest file the game can use is a PNG
// texture at the 8192-pixel cap (image_decode.h), 16-bit RGBA stored without
// compression: 8192 rows of 65,537 bytes and the zlib and chunk framing, just
// over 512 MiB; a model, level, animation or menu list is far smaller. A
// larger file (a 2 GB texture, a link to /proc/self/pagemap) is refused
// instead of read whole into memory.
constexpr uint64_t DATA_FILE_BYTES_MAX = uint64_t{513} << 20;

// Opens the data file `name` (such as "Data/Characters/Kivra.tmf") for
// reading in binary mode, only when it is a regular file; `resolved` receives
// the path actually opened. Returns null when it cannot be opened, with
// `fault` (when given) saying why as openRegularFile does, or null when the
// name does not fit.
FILE* openDataFile(const char* name, char (&resolved)[DATA_PATH_MAX], FileFault* fault = nullptr);

// Reads the whole data file `name` into `bytes`. Returns false, with a message
// naming the file in `error`, when it cannot be opened or read, is not a
// regular file, or is larger than DATA_FILE_BYTES_MAX. A missing file's
// message says so when there is no Data folder in the working directory.
bool readDataFile(const char* name, std::vector<uint8_t>& bytes, std::string& error);

// The same for a file the game does without when it is missing (a texture, a
// menu list): false, silently, when it cannot be opened; but a file that is
// there and is not a regular file, is too large or cannot be read is a data
// error, reported here.
bool readOptionalDataFile(const char* name, std::vector<uint8_t>& bytes);

// The same read without telling the data digest, for a read ahead of the load
// that reads (and so notes) the file itself.
bool readDataFileUnnoted(const char* name, std::vector<uint8_t>& bytes, std::string& error);
