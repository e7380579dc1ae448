// Placeholder until the mods subsystem lands: no mod overrides anything.
#include "modding/mods.h"

std::vector<ModEntry> modList;

void resolveDataPath(char*) {}
void loadMods() {}
void saveModConfig() {}
