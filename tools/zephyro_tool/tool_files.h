// Files as the tool writes them: never half-written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes to a temporary file beside `path` and renames it over
// `path` once complete, so a failure leaves no partial file and any earlier
// file of that name untouched.
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// A temporary name beside `path` for output that is renamed into place.
std::string temporaryPathBeside(const std::string& path);

// The lower-cased extension with its dot (".tmf"), or "".
std::string extensionOf(const std::string& path);

// A texture as the output file `out` should name it: relative to the output's
// folder, "/" separated.
std::string textureUri(const std::string& texture, const std::string& out);
