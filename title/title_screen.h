// The title screen state machine.
#pragma once

void titleFrame();
void resetTitleScreen();
