// Any bytes as a .mdf menu list: entries never hold a field over 31
// characters, and writing them back gives the same entries.
#include "assets/mdf.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<MdfEntry> entries = readMdf(data, size);
    for (const MdfEntry& entry : entries)
        FUZZ_CHECK(entry.name.size() <= MDF_FIELD_MAX);

    for (bool zoneList : {false, true}) {
        const std::vector<uint8_t> written = writeMdf(entries, zoneList);
        const std::vector<MdfEntry> again = readMdf(written.data(), written.size());
        FUZZ_CHECK(again.size() == entries.size());
        for (size_t i = 0; i < entries.size(); i++) {
            FUZZ_CHECK(again[i].name == entries[i].name);
            FUZZ_CHECK(!zoneList || again[i].flagged == entries[i].flagged);
        }
    }
    return 0;
}
