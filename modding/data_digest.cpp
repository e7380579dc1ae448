#include "modding/data_digest.h"

#include <xxhash.h>

#include "assets/replay_file.h"
#include "modding/mods.h"

namespace {

bool collecting = false;
// One line per file, "NAME HASH" or "NAME missing", then one per enabled mod:
// the digest is taken of this list, so it changes with a file's name, its
// bytes, the order of reading and the mods.
std::string digestList;

} // namespace

void openDataDigest()
{
    collecting = true;
    digestList.clear();
}

uint64_t closeDataDigest()
{
    collecting = false;
    for (const ModEntry& mod : modList) {
        if (mod.enabled)
            digestList += "mod " + mod.name + "\n";
    }
    const uint64_t digest = XXH3_64bits(digestList.data(), digestList.size());
    digestList.clear();
    return digest;
}

void noteDataFileRead(const char* name, const std::vector<uint8_t>* bytes)
{
    if (!collecting)
        return;
    digestList += name;
    if (bytes)
        digestList += " " + formatDigest(XXH3_64bits(bytes->data(), bytes->size())) + "\n";
    else
        digestList += " missing\n";
}

void resetDataDigest()
{
    collecting = false;
    digestList.clear();
}
