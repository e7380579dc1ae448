// The six level textures, Levels/TestZone/Lev01.png to Lev06.png.
#pragma once

#include <string>

bool generateLevelTextures(const std::string& dataDir);
