// The one way every loader opens a data file: the constant name is copied into
// a DATA_PATH_MAX buffer, passed through resolveDataPath and opened in binary
// mode.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "modding/mods.h"

// Opens the data file `name` (such as "Data/Characters/Kivra.tmf") for
// reading in binary mode; `resolved` receives the path actually opened.
// Returns null when it cannot be opened.
FILE* openDataFile(const char* name, char (&resolved)[DATA_PATH_MAX]);

// Reads the whole data file `name` into `bytes`. Returns false, with a message
// naming the file in `error`, when it cannot be opened or read.
bool readDataFile(const char* name, std::vector<uint8_t>& bytes, std::string& error);

// The same read without telling the data digest, for a read ahead of the load
// that reads (and so notes) the file itself.
bool readDataFileUnnoted(const char* name, std::vector<uint8_t>& bytes, std::string& error);
