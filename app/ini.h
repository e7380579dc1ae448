// The in-memory INI document behind settings.ini, mod.ini and modconfig.ini.
#pragma once

#include <cstdint>
#include <vector>

constexpr int INI_LINE_MAX = 255;
constexpr int INI_PATH_MAX = 127;
constexpr int INI_SECTION_MAX = 10;

constexpr uint8_t INI_KIND_TEXT = 0;
constexpr uint8_t INI_KIND_INT = 1;
constexpr uint8_t INI_KIND_BOOL = 3;
constexpr uint8_t INI_KIND_COMMENT = 4;

struct IniEntry {
    char section[32];
    uint8_t inSection;
    char key[64];
    char value[256];
    uint8_t kind;
};

// Limits: a line over INI_LINE_MAX bytes, its line feed counted (also when
// the last line lacks one), is ignored whole; a key over 63
// characters is ignored on load and refused by the setters (which then return
// 0), as is a section name over 31 characters (on load, the header and every
// key line below it up to the next header are ignored); a comment text over
// 255 characters is cut; load and save do nothing with a path over
// INI_PATH_MAX characters; save leaves out the sections past the tenth.
// Removes what saves into `path` left behind when they were killed part way:
// the temporary files ".NAME.<16 hex digits>.tmp" beside the file a save
// replaces (links followed, inside the run folder only). Nothing else is
// touched, whatever its name. Called at start, before the file is read.
void removeStaleTemporaries(const char* path);

class IniDocument {
public:
    void load(const char* path);
    int getBool(const char* section, const char* key, bool* out) const;
    int getInt(const char* section, const char* key, int32_t* out) const;
    int getString(const char* section, const char* key, char* out) const; // out holds at least 256 bytes
    int setBool(const char* section, const char* key, bool value);
    int setInt(const char* section, const char* key, int32_t value);
    int setComment(const char* section, const char* key, const char* text);
    void save(const char* path) const;
    void clear();
    int entryCount() const;
    const IniEntry& entryAt(int index) const;

private:
    const IniEntry* find(const char* section, const char* key) const;
    int set(const char* section, const char* key, const char* value, uint8_t kind);

    std::vector<IniEntry> entries;
};
