// Which frame function the main loop runs: the title screen's or the game's.
// The application alone sets it, through setGameMode: at start-up, on F2,
// and when the title screen's step says a zone was confirmed.
#pragma once

#include <cstdint>

constexpr int32_t MODE_TITLE = 0;
constexpr int32_t MODE_GAME = 1;

extern int32_t gameMode;

void setGameMode(int32_t mode);
