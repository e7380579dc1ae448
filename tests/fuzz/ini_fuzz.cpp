// Any bytes as an INI file: every entry read fits its fields, and a document
// of at most ten sections, saved and read again, gives every key its value.
#include <cstring>

#include "app/ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = std::string(fuzzTempDir()) + "/in.ini";
    const std::string output = std::string(fuzzTempDir()) + "/out.ini";
    writeFuzzFile(input, data, size);

    IniDocument document;
    document.load(input.c_str());
    // Collects the distinct named sections, which are compared with INI_SECTION_MAX after the
    // save. Entries with an empty section name start out as known, so they don't count towards the
    // limit.
    std::vector<std::string> sections;
    for (int i = 0; i < document.entryCount(); i++) {
        const IniEntry& entry = document.entryAt(i);
        // strnlen returns the full array size when there is no terminator, so the strict
        // comparison proves one exists. The code below then relies on that when it reads the
        // section as a C string.
        FUZZ_CHECK(strnlen(entry.section, sizeof entry.section) < sizeof entry.section);
        FUZZ_CHECK(strnlen(entry.key, sizeof entry.key) < sizeof entry.key);
        FUZZ_CHECK(strnlen(entry.value, sizeof entry.value) < sizeof entry.value);
        FUZZ_CHECK(entry.key[0] != '\0' && entry.value[0] != '\0');
        FUZZ_CHECK(entry.kind == INI_KIND_TEXT);
        bool known = entry.section[0] == '\0';
        for (const std::string& section : sections)
            known = known || section == entry.section;
        if (!known)
            sections.push_back(entry.section);
    }

    {
        const InFuzzTempDir inside;
        document.save(output.c_str());
    }
    IniDocument again;
    again.load(output.c_str());
    // With more sections the round trip isn't compared, though the save and second load have still
    // run.
    if (sections.size() > static_cast<size_t>(INI_SECTION_MAX))
        return 0;
    for (int i = 0; i < document.entryCount(); i++) {
        const IniEntry& entry = document.entryAt(i);
        char expected[256];
        char found[256];
        // The expected value comes from a lookup, not from entry.value, so a key listed twice is
        // judged by what getString answers before and after the save.
        FUZZ_CHECK(document.getString(entry.section, entry.key, expected));
        FUZZ_CHECK(again.getString(entry.section, entry.key, found));
        FUZZ_CHECK(std::strcmp(expected, found) == 0);
    }
    return 0;
}
