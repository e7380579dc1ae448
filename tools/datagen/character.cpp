// Placeholder until the character generator lands.
#include "datagen/datagen.h"

bool generateCharacter(const std::string&) { return true; }
