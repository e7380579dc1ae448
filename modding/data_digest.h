// A digest of the data a run started with: every data file read while it is
// open (after mod overrides) and the enabled mods' names. A replay carries
// it, so a run is never played back over other data by mistake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts collecting; data files read from now on are taken in.
void openDataDigest();
// Stops collecting and returns the digest of what was read, in order, with
// the names of the enabled mods in modList.
uint64_t closeDataDigest();
// Called by readDataFile for each data file while collecting; a file that
// could not be read counts as missing.
void noteDataFileRead(const char* name, const std::vector<uint8_t>* bytes);
// Stops collecting and forgets what was read (tests).
void resetDataDigest();
