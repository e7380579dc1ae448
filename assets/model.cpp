// Placeholder until the model loader lands.
#include "assets/model.h"

Model models[MODEL_SLOTS];
Model characterRestModel;
Model characterPosedModel;
Model ballModel;

bool loadModel(Model& model, const char*)
{
    model = Model{};
    return true;
}
bool loadAssets() { return true; }
