// Placeholder until the title screen lands.
#include "title/title_screen.h"

void titleFrame() {}
void resetTitleScreen() {}
