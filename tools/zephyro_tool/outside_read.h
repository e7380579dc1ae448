// An outside file opened through Assimp, the same way by every command that
// reads one: the glTF reader's known traps refused before it runs, polygons
// triangulated, normals generated where a mesh has none.
#pragma once

#include <string>

namespace Assimp {
class Importer;
}
struct aiScene;

// The scene `importer` holds for `path`, read with Assimp's checks of its
// own structures plus `moreSteps` (aiProcess_SortByPType also drops points
// and lines). Null, with "PATH: " and the fault, when it cannot be read.
// The scene is not yet checked (checkOutsideScene does that).
aiScene* readThroughAssimp(Assimp::Importer& importer, const std::string& path, unsigned moreSteps,
                           std::string& fault);
