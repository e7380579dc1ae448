// The mod lookup's globals back to their program-start values, in one place
// for the whole layer (tests): the mod list, the data error and the data
// digest.
#pragma once

void resetModdingState();
