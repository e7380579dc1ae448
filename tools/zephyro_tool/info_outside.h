// zephyro-tool info on a file of an outside format: what Assimp reads from
// it and what the imports would make of it.
#pragma once

#include <string>

// Prints the report and returns 0; for a file no reader takes, prints
// "PATH: " and `gameError` (why it is none of the game's formats either) and
// returns 1.
int printOutsideFile(const std::string& path, const std::string& gameError);
