// Models: the slots every model is loaded into, and the loader.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/model_vertex.h"

struct Model {
    std::vector<ModelVertex> vertices; // vertexCount + 1 entries
    uint16_t vertexCount = 0;
    std::vector<uint16_t> indices; // indexCount + 2 entries
    uint16_t indexCount = 0;
};

constexpr int MODEL_RING = 0;
constexpr int MODEL_SPRING = 1;
constexpr int MODEL_LOGO = 2;
constexpr int MODEL_BACKGROUND = 3;
constexpr int MODEL_SLOTS = 4;

extern Model models[MODEL_SLOTS];
extern Model characterRestModel;
extern Model characterPosedModel;
extern Model ballModel;

// Fills `model` from a .tmf data file. A missing or malformed file leaves the
// model empty and reports the file and the fault (reportDataError); returns
// false then.
bool loadModel(Model& model, const char* name);
// Every model back to empty (tests).
void resetModels();
