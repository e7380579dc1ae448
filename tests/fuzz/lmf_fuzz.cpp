// Any bytes as a .lmf level: the reader either fails with a message naming the
// file or returns one mesh per layer per cell, whole triangles with indices
// inside their mesh, which survive being written and read back unchanged.
#include <cstring>

#include "assets/lmf.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LmfLevel level;
    std::string error;
    if (!readLmf(data, size, "Fuzz.lmf", level, error)) {
        FUZZ_CHECK(error.rfind("Fuzz.lmf: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(level.layerCount <= MAX_LEVEL_LAYERS);
    FUZZ_CHECK(level.meshes.size() == size_t{level.cellsX} * level.cellsZ * level.layerCount);
    for (const LmfMesh& mesh : level.meshes) {
        FUZZ_CHECK(mesh.indices.size() % 3 == 0);
        for (uint16_t index : mesh.indices)
            FUZZ_CHECK(index < mesh.vertices.size());
    }

    const std::vector<uint8_t> written = writeLmf(level);
    LmfLevel again;
    FUZZ_CHECK(readLmf(written.data(), written.size(), "Fuzz.lmf", again, error));
    FUZZ_CHECK(again.layerCount == level.layerCount && again.cellsX == level.cellsX && again.cellsZ == level.cellsZ);
    FUZZ_CHECK(std::memcmp(again.layerTexture, level.layerTexture, sizeof level.layerTexture) == 0);
    FUZZ_CHECK(again.meshes.size() == level.meshes.size());
    for (size_t i = 0; i < level.meshes.size(); i++) {
        const LmfMesh& a = level.meshes[i];
        const LmfMesh& b = again.meshes[i];
        FUZZ_CHECK(a.indices == b.indices && a.vertices.size() == b.vertices.size());
        FUZZ_CHECK(a.vertices.empty() ||
                   std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ModelVertex)) == 0);
    }
    return 0;
}
