// Placeholder until the object generator lands.
#include "datagen/datagen.h"

bool generateObjects(const std::string&) { return true; }
