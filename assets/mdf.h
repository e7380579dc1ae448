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
// whatever the bytes are. There is one entry per LF byte; lines end at CR,
// CR LF or a bare LF and fill the entries in order; lines past the count of LF
// bytes (a CR-ended last line, a last line with no line end) are dropped.
// Fields are closed by "^": text after a line's last "^" and fields past the
// fourth are ignored, and each field is cut to 31 characters.
std::vector<MdfEntry> readMdf(const uint8_t* data, size_t size);
// Writes "NAME^^^" lines ended by CR LF, zone lists with a fourth field of
// "1" or "0". Names lose any CR, LF or "^" and are cut to 31 characters.
std::vector<uint8_t> writeMdf(const std::vector<MdfEntry>& entries, bool zoneList);
