#include "outside_read.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "character_json.h"

aiScene* readThroughAssimp(Assimp::Importer& importer, const std::string& path, unsigned moreSteps,
                           std::string& fault)
{
    const std::string trap = gltfReaderTrap(path);
    if (!trap.empty()) {
        fault = path + ": " + trap;
        return nullptr;
    }
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // No joining of vertices here: Assimp's joins within an epsilon, which
    // would move values; the callers join exactly equal vertices.
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_ValidateDataStructure | aiProcess_Triangulate | aiProcess_GenSmoothNormals | moreSteps);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        fault = path + ": cannot be read: " + importer.GetErrorString();
        return nullptr;
    }
    // The conversions turn and move the scene in place before they read it.
    return const_cast<aiScene*>(scene);
}
