// Any bytes as a .tmf model: the reader either fails with a message naming the
// file or returns a model whose indices all lie inside it and which survives
// being written and read back unchanged.
#include <cstring>

#include "assets/tmf.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TmfModel model;
    std::string error;
    if (!readTmf(data, size, "Fuzz.tmf", model, error)) {
        FUZZ_CHECK(error.rfind("Fuzz.tmf: ", 0) == 0);
        return 0;
    }
    for (uint16_t index : model.indices)
        FUZZ_CHECK(index < model.vertices.size());

    const std::vector<uint8_t> written = writeTmf(model);
    TmfModel again;
    FUZZ_CHECK(readTmf(written.data(), written.size(), "Fuzz.tmf", again, error));
    FUZZ_CHECK(again.vertices.size() == model.vertices.size());
    FUZZ_CHECK(again.indices == model.indices);
    FUZZ_CHECK(model.vertices.empty() ||
               std::memcmp(again.vertices.data(), model.vertices.data(), model.vertices.size() * sizeof(ModelVertex)) == 0);
    return 0;
}
