#include "game/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "assets/tmf.h"
#include "modding/data_error.h"
#include "modding/data_file.h"

Model models[MODEL_SLOTS];
Model characterRestModel;
Model characterPosedModel;
Model ballModel;

namespace {
// Never reset, not even by resetModels: a stamp handed out again could make
// the renderer take a different model's arrays for ones it already holds.
uint32_t lastModelStamp = 0;

// The name a fault report uses: a mod's replacement is named with its path,
// since that is the file the player has to fix.
std::string describeDataFile(const char* name)
{
    char resolved[DATA_PATH_MAX];
    std::strncpy(resolved, name, DATA_PATH_MAX - 1);
    resolved[DATA_PATH_MAX - 1] = '\0';
    resolveDataPath(resolved);
    if (std::strcmp(resolved, name) == 0)
        return name;
    return std::string(name) + " (" + resolved + ")";
}
}

bool loadModel(Model& model, const char* name)
{
    model = Model{};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readDataFile(name, bytes, error)) {
        reportDataError(error);
        return false;
    }
    // The reader checks every count against the bytes present and every
    // index against the vertices, so nothing is ever drawn out of bounds.
    TmfModel file;
    if (!readTmf(bytes.data(), bytes.size(), describeDataFile(name).c_str(), file, error)) {
        reportDataError(error);
        return false;
    }
    model.vertexCount = static_cast<uint16_t>(file.vertices.size());
    model.indexCount = static_cast<uint16_t>(file.indices.size());
    model.vertices = std::move(file.vertices);
    model.indices = std::move(file.indices);
    // The spare entries are zero and never drawn.
    model.vertices.resize(static_cast<size_t>(model.vertexCount) + 1);
    model.indices.resize(static_cast<size_t>(model.indexCount) + 2);
    restampModel(model);
    return true;
}

void restampModel(Model& model)
{
    float farthest = 0.0f;
    const size_t count = std::min<size_t>(model.vertexCount, model.vertices.size());
    for (size_t i = 0; i < count; ++i) {
        const float* p = model.vertices[i].position;
        farthest = std::max(farthest, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    model.radius = farthest;

    ++lastModelStamp;
    // 0 means "never loaded"; skipped when the counter wraps.
    if (lastModelStamp == 0)
        ++lastModelStamp;
    model.stamp = lastModelStamp;
}

void resetModels()
{
    for (Model& model : models)
        model = Model{};
    characterRestModel = Model{};
    characterPosedModel = Model{};
    ballModel = Model{};
}
