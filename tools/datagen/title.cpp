// Placeholder until the title generator lands.
#include "datagen/datagen.h"

bool generateTitle(const std::string&) { return true; }
