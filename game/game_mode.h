// Which frame function the main loop runs: the title screen's or the game's.
// Set by the start-up, by F2 and by the title screen when a zone is confirmed.
#pragma once

#include <cstdint>

constexpr int32_t MODE_TITLE = 0;
constexpr int32_t MODE_GAME = 1;

extern int32_t gameMode;

void setGameMode(int32_t mode);
