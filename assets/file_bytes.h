// A whole file into memory, the way every reader is fed: read first, then
// parsed from the buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False, with a message naming the file and the fault in `error`, when the
// file cannot be opened or read, or is not a regular file (a FIFO would
// block the reader until something writes into it).
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
