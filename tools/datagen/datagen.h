// The pieces of the default data set. Each writes its files below `dataDir`
// (the Data folder itself) and returns false after printing what failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to a file, creating missing folders. False on failure.
bool writeDataFile(const std::string& path, const std::vector<uint8_t>& bytes);

bool generateLevel(const std::string& dataDir);     // Levels/TestZone/Act1.lmf, Lev01..06.png
bool generateMenus(const std::string& dataDir);     // Title/Characters.mdf, Zones.mdf, MText.png
bool generateCharacter(const std::string& dataDir); // Characters/Kivra.tmf, Kivra.png, Kivra.ani, Ball.tmf
bool generateObjects(const std::string& dataDir);   // Objects/General/Ring, Spring, Sparkle; Objects/Shadow.png
bool generateTitle(const std::string& dataDir);     // Title/Logo.tmf, Logo.png; Levels/TestZone/BG.tmf, BG.png
bool generateSounds(const std::string& dataDir);    // Sounds/*.wav, the effects of assets/sound_files.h
bool generateMusic(const std::string& dataDir);     // Music/Title.ogg, Level.ogg
