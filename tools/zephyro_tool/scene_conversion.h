// An Assimp scene into the toolkit's own record, apart from the reading so
// that the conversion can be driven (and fuzzed) on scenes made in memory.
#pragma once

#include <string>

#include "outside_scene.h"

struct aiScene;

// Checks the scene (checkOutsideScene), then every mesh of every node with
// the node transforms applied; points, lines and faces of other than three
// corners are dropped. False, with "PATH: " and the fault, for a broken
// scene, a position or texture coordinate that is not a finite number, or no
// triangle at all.
bool convertOutsideScene(aiScene& source, const std::string& path, OutsideScene& scene, std::string& error);
