/*
 * Walks a scene read by Assimp and stops at the first broken part it finds, leaving words that
 * name the part. checkOutsideScene goes in order through the root and top-level lists, materials,
 * meshes, animations and last the node tree, because each step follows pointers that the earlier
 * ones have tested. The helpers only fill `fault`; the path is put before it once, at the end. The
 * node walk also edits the scene, closing gaps in child lists and setting parent links, so a scene
 * refused there may already be partly altered.
 */
#include "scene_checks.h"

#include <assimp/scene.h>

#include <cmath>
#include <set>

namespace {

// The two overloads let checkKeys take position, rotation and scaling keys alike; one NaN or
// infinity in a component fails the whole value.
bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const aiQuaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Tests lists and indices, not coordinate values. A face may have any number of corners, even
// none.
bool checkMesh(const aiMesh& mesh, unsigned index, unsigned materialCount, std::string& fault)
{
    const std::string which = "mesh " + std::to_string(index);
    if (mesh.mNumVertices > 0 && mesh.mVertices == nullptr) {
        fault = which + " has " + std::to_string(mesh.mNumVertices) + " vertices but no positions";
        return false;
    }
    if (mesh.mNumFaces > 0 && mesh.mFaces == nullptr) {
        fault = which + " has " + std::to_string(mesh.mNumFaces) + " faces but no face list";
        return false;
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices > 0 && face.mIndices == nullptr) {
            fault = which + " face " + std::to_string(f) + " has no corners";
            return false;
        }
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            // Corners count from 0: a mesh of 8 vertices takes 0 to 7 and refuses 8, and a mesh
            // without vertices refuses every corner.
            if (face.mIndices[k] >= mesh.mNumVertices) {
                fault = which + " face " + std::to_string(f) + " names vertex " + std::to_string(face.mIndices[k]) +
                        " of " + std::to_string(mesh.mNumVertices);
                return false;
            }
        }
    }
    // Skipped when the scene has no materials: the index is unsigned, so even 0 would count as
    // past the end and every mesh of such a scene would be refused.
    if (materialCount > 0 && mesh.mMaterialIndex >= materialCount) {
        fault = which + " names material " + std::to_string(mesh.mMaterialIndex) + " of " +
                std::to_string(materialCount);
        return false;
    }
    if (mesh.mNumBones > 0 && mesh.mBones == nullptr) {
        fault = which + " has " + std::to_string(mesh.mNumBones) + " joints but no joint list";
        return false;
    }
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        // The null test must come first, as the rest reads through the pointer. A joint with a
        // count of 0 weights passes, whatever its weight pointer.
        if (bone == nullptr || (bone->mNumWeights > 0 && bone->mWeights == nullptr)) {
            fault = which + " joint " + std::to_string(b) + " is missing or has no weights";
            return false;
        }
    }
    return true;
}

// Works for both of Assimp's key types here, since each has mTime and mValue. No keys at all is
// fine, so a channel may lack, say, scaling keys.
template <typename Key>
bool checkKeys(const Key* keys, unsigned count)
{
    if (count > 0 && keys == nullptr)
        return false;
    for (unsigned k = 0; k < count; ++k) {
        if (!std::isfinite(keys[k].mTime) || !finite(keys[k].mValue))
            return false;
    }
    return true;
}

bool checkAnimation(const aiAnimation& animation, unsigned index, std::string& fault)
{
    const std::string which = "animation " + std::to_string(index);
    if (animation.mNumChannels > 0 && animation.mChannels == nullptr) {
        fault = which + " has " + std::to_string(animation.mNumChannels) + " channels but no channel list";
        return false;
    }
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim* channel = animation.mChannels[c];
        if (channel == nullptr) {
            fault = which + " channel " + std::to_string(c) + " is missing";
            return false;
        }
        if (!checkKeys(channel->mPositionKeys, channel->mNumPositionKeys) ||
            !checkKeys(channel->mRotationKeys, channel->mNumRotationKeys) ||
            !checkKeys(channel->mScalingKeys, channel->mNumScalingKeys)) {
            fault = which + " channel " + std::to_string(c) + ": a key is missing or not a finite number";
            return false;
        }
    }
    return true;
}

// Tests a node before its children, with one `seen` set shared by the whole walk.
bool checkNode(aiNode& node, unsigned depth, unsigned meshCount, std::set<const aiNode*>& seen, std::string& fault)
{
    // The root is depth 0, so a node at depth 256 still passes and one at 257 is refused before
    // the recursion goes further.
    if (depth > MAX_NODE_DEPTH) {
        fault = "the node tree is deeper than " + std::to_string(MAX_NODE_DEPTH);
        return false;
    }
    // A node met again is either its own ancestor, which would make the walk go round, or a child
    // of two parents, which a single mParent cannot express.
    if (!seen.insert(&node).second) {
        fault = "node \"" + std::string(node.mName.C_Str()) + "\" is listed twice";
        return false;
    }
    if (node.mNumMeshes > 0 && node.mMeshes == nullptr) {
        fault = "node \"" + std::string(node.mName.C_Str()) + "\" has no mesh list";
        return false;
    }
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] >= meshCount) {
            fault = "node \"" + std::string(node.mName.C_Str()) + "\" names mesh " + std::to_string(node.mMeshes[i]) +
                    " of " + std::to_string(meshCount);
            return false;
        }
    }
    // A null child array makes the node a leaf whatever its count said; it is not treated as a
    // fault.
    if (node.mChildren == nullptr) {
        node.mNumChildren = 0;
        return true;
    }
    // Closes the gaps in place: [A, null, B] becomes [A, B] with a count of 2. `kept` never passes
    // `i`, so no entry is overwritten before it is read. The old third slot still holds B, so the
    // count must be lowered or B would be met twice.
    unsigned kept = 0;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (node.mChildren[i] != nullptr)
            node.mChildren[kept++] = node.mChildren[i];
    }
    node.mNumChildren = kept;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        node.mChildren[i]->mParent = &node;
        if (!checkNode(*node.mChildren[i], depth + 1, meshCount, seen, fault))
            return false;
    }
    return true;
}

} // namespace

bool checkOutsideScene(aiScene& scene, const std::string& path, std::string& error)
{
    std::string fault;
    bool good = true;
    if (scene.mRootNode == nullptr) {
        fault = "the scene has no root node";
        good = false;
    }
    if (good && ((scene.mNumMeshes > 0 && scene.mMeshes == nullptr) ||
                 (scene.mNumMaterials > 0 && scene.mMaterials == nullptr) ||
                 (scene.mNumAnimations > 0 && scene.mAnimations == nullptr))) {
        fault = "a list of meshes, materials or animations is missing";
        good = false;
    }
    for (unsigned m = 0; good && m < scene.mNumMaterials; ++m) {
        if (scene.mMaterials[m] == nullptr) {
            fault = "material " + std::to_string(m) + " is missing";
            good = false;
        }
    }
    for (unsigned m = 0; good && m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m] == nullptr) {
            fault = "mesh " + std::to_string(m) + " is missing";
            good = false;
        } else {
            good = checkMesh(*scene.mMeshes[m], m, scene.mNumMaterials, fault);
        }
    }
    for (unsigned a = 0; good && a < scene.mNumAnimations; ++a) {
        if (scene.mAnimations[a] == nullptr) {
            fault = "animation " + std::to_string(a) + " is missing";
            good = false;
        } else {
            good = checkAnimation(*scene.mAnimations[a], a, fault);
        }
    }
    std::set<const aiNode*> seen;
    if (good) {
        // Code that climbs by mParent ends at the root only if the root has no parent.
        scene.mRootNode->mParent = nullptr;
        good = checkNode(*scene.mRootNode, 0, scene.mNumMeshes, seen, fault);
    }
    if (!good)
        error = path + ": " + fault;
    return good;
}
