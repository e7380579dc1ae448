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
    // A stamp no other load has had, given each time loadModel fills the
    // arrays; 0 for a model nobody loaded. The renderer keeps copies of a
    // loaded model's arrays in buffer objects and compares stamps to know
    // when its copy is out of date, so code that rewrites a loaded model's
    // arrays in place must call restampModel.
    uint32_t stamp = 0;
    // The distance from the origin to the farthest vertex, measured with each
    // stamp; turned and moved anywhere, the model stays within it of where its
    // origin went. Only a stamped model's radius is measured.
    float radius = 0.0f;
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
// A fresh stamp and radius for a model whose arrays were rewritten.
void restampModel(Model& model);
// Every model back to empty (tests).
void resetModels();
