// An FBX written through Assimp's exporter with the unit it should name:
// the exporter writes the scene's "UnitScaleFactor" (centimetres per unit),
// 1 when the scene has none, so a scene read from glTF (metres) would come
// out a hundred times too small.
#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/SceneCombiner.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <string>

inline bool exportFbx(const aiScene& scene, const char* format, const std::string& path, double centimetresPerUnit)
{
    aiScene* copy = nullptr;
    Assimp::SceneCombiner::CopyScene(&copy, &scene);
    if (copy->mMetaData == nullptr)
        copy->mMetaData = new aiMetadata();
    copy->mMetaData->Add("UnitScaleFactor", centimetresPerUnit);
    Assimp::Exporter exporter;
    const bool written = exporter.Export(copy, format, path) == AI_SUCCESS;
    EXPECT_TRUE(written) << path << ": " << exporter.GetErrorString();
    delete copy;
    return written;
}
