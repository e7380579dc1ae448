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
    std::vector<IniEntry> entries;
};
