// The parts of an Assimp scene the conversions use, checked before they are
// used: a reader of broken files can leave any pointer null and any count or
// index past the end of its array.
#pragma once

#include <string>

struct aiScene;

// Nodes deeper than this are refused (the conversions walk the tree by
// recursion).
constexpr unsigned MAX_NODE_DEPTH = 256;

// True when every array a count describes is there, every face, node and
// bone index lies inside its array, every key is finite and the node tree is
// a tree no deeper than MAX_NODE_DEPTH. Null entries in a node's list of
// children are dropped and each child's parent set to the node that lists
// it, so the rest of the conversion may follow them. Else false with "PATH:
// " and the fault.
bool checkOutsideScene(aiScene& scene, const std::string& path, std::string& error);
