// The .mdf menu text lists: CR LF lines of "^"-closed fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MDF_FIELD_MAX = 31;

struct MdfEntry {
    std::string name; // field 1
    bool flagged = false; // field 4 begins with "1" (zone lists)
};

// Parses a whole .mdf file into its entries. Never reads out of bounds,
// whatever the bytes are.
std::vector<MdfEntry> readMdf(const uint8_t* data, size_t size);
std::vector<uint8_t> writeMdf(const std::vector<MdfEntry>& entries, bool zoneList);
