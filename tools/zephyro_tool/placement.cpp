/*
 * Parses the axis and scale options of an import and applies the resulting axes to an Assimp
 * scene, so that the chosen up becomes +y and the chosen front +z. takePlacement checks the
 * command line, fileUpAxis and fileUnitInMetres read what the file's metadata names, and
 * chooseAxes and scaleOf settle the two, with an option going before the file and the file before
 * a default. axesRotation makes a matrix of the axes, which turnSceneRoot or turnSkinnedScene puts
 * into the scene. An empty axis string and a zero number mean "not given" throughout. Scale is
 * only computed and reported here, not applied to the scene.
 */
#include "placement.h"

#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commands.h"

// The defaults described here are those of chooseAxes and scaleOf, so the text has to change with
// them.
const char* const PLACEMENT_HELP =
    "  --up AXIS      the file's up axis: +x, -x, +y, -y, +z or -z (default:\n"
    "                 the one the file names, else +y)\n"
    "  --forward AXIS the file's front (default: +z, or -y for +z up and +y\n"
    "                 for -z up, the way a Z-up program shows a front view)\n"
    "  --scale FACTOR every position times FACTOR (default: the file's unit in\n"
    "                 metres, as FBX names it, else 1; a game unit is a metre)\n"
    "  --height UNITS scaled so the model is UNITS tall (the character is\n"
    "                 about 9.5, a level cell 50 wide)\n";

bool printImportHelp(const std::vector<std::string>& arguments, const char* help)
{
    if (!wantsHelp(arguments))
        return false;
    std::fputs(help, stdout);
    std::fputs(PLACEMENT_HELP, stdout);
    return true;
}

namespace {

// +x: {0, +1}, -z: {2, -1}; false for anything else.
bool parseAxis(const std::string& text, int& axis, int& sign)
{
    // On failure axis and sign are left untouched, so a caller's starting values stand as its
    // defaults.
    if (text.size() != 2 || (text[0] != '+' && text[0] != '-') || text[1] < 'x' || text[1] > 'z')
        return false;
    axis = text[1] - 'x';
    sign = text[0] == '+' ? 1 : -1;
    return true;
}

bool positiveNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "2x", and isfinite refuses "inf", "nan" and an
    // overflow such as "1e999". Zero is refused because it stands for "not given" in a Placement.
    return !text.empty() && *end == '\0' && std::isfinite(value) && value > 0.0;
}

} // namespace

// Splits off the placement options and appends the rest to `others` in their order. A repeated
// option overwrites the earlier one. On false, `placement` and `others` may already be partly
// filled.
bool takePlacement(const std::vector<std::string>& arguments, Placement& placement,
                   std::vector<std::string>& others, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option != "--up" && option != "--forward" && option != "--scale" && option != "--height") {
            others.push_back(option);
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "-x" works as an
        // axis, while "--scale --height" fails as a bad number.
        const std::string& value = arguments[++i];
        int axis = 0, sign = 0;
        if (option == "--up" || option == "--forward") {
            if (!parseAxis(value, axis, sign)) {
                error = option + " \"" + value + "\": give an axis: +x, -x, +y, -y, +z or -z";
                return false;
            }
            (option == "--up" ? placement.up : placement.forward) = value;
        } else if (!positiveNumber(value, option == "--scale" ? placement.scale : placement.height)) {
            error = option + " \"" + value + "\": give a positive number";
            return false;
        }
    }
    if (placement.scale > 0.0 && placement.height > 0.0) {
        error = "give --scale or --height, not both";
        return false;
    }
    int upAxis = 1, upSign = 1, forwardAxis = 2, forwardSign = 1;
    // Only the axis index is compared, so +y with -y is refused as well as +y with +y: neither
    // pair spans a plane. An axis left to its default is not checked here.
    if (!placement.up.empty() && !placement.forward.empty() && parseAxis(placement.up, upAxis, upSign) &&
        parseAxis(placement.forward, forwardAxis, forwardSign) && upAxis == forwardAxis) {
        error = "--up " + placement.up + " and --forward " + placement.forward + " must be different axes";
        return false;
    }
    return true;
}

std::string fileUpAxis(const aiScene& scene)
{
    int32_t axis = 0, sign = 0;
    // Get also fails when the entry is stored as another type, which counts as not named. Axis 2
    // with sign 1 gives "+z".
    if (scene.mMetaData == nullptr || !scene.mMetaData->Get("UpAxis", axis) ||
        !scene.mMetaData->Get("UpAxisSign", sign) || axis < 0 || axis > 2 || (sign != 1 && sign != -1))
        return "";
    return std::string(sign > 0 ? "+" : "-") + static_cast<char>('x' + axis);
}

double fileUnitInMetres(const aiScene& scene)
{
    // FBX names its unit in centimetres.
    double factor = 0.0;
    float single = 0.0f;
    if (scene.mMetaData == nullptr)
        return 0.0;
    // Metadata entries are typed, and the value may be stored as a double or as a float, so both
    // are tried.
    if (!scene.mMetaData->Get("UnitScaleFactor", factor)) {
        if (!scene.mMetaData->Get("UnitScaleFactor", single))
            return 0.0;
        factor = single;
    }
    // A factor of 2.54 (inches) gives 0.0254, and 100 gives 1.
    return std::isfinite(factor) && factor > 0.0 ? factor / 100.0 : 0.0;
}

void chooseAxes(const Placement& placement, const std::string& fileUp, std::string& up, std::string& forward)
{
    up = !placement.up.empty() ? placement.up : !fileUp.empty() ? fileUp : "+y";
    if (!placement.forward.empty()) {
        forward = placement.forward;
        return;
    }
    // With z up, the usual front +z would lie on the up axis, so a y axis takes its place.
    forward = up == "+z" ? "-y" : up == "-z" ? "+y" : "+z";
}

// Fills a row-major matrix that takes the file's axes to y up and z front, and returns false when
// that is the identity. Up and forward must be different axes, or the cross product is zero. For
// up +z and forward -y the rows are (1,0,0), (0,0,1), (0,-1,0), so a point (x, y, z) becomes (x,
// z, -y).
bool axesRotation(const std::string& up, const std::string& forward, double rotation[9])
{
    int upAxis = 1, upSign = 1, forwardAxis = 2, forwardSign = 1;
    parseAxis(up, upAxis, upSign);
    parseAxis(forward, forwardAxis, forwardSign);
    double u[3] = {0, 0, 0}, f[3] = {0, 0, 0};
    u[upAxis] = upSign;
    f[forwardAxis] = forwardSign;
    // Rows: the file's x (up cross forward, right-handed), up, forward.
    const double x[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    for (int k = 0; k < 3; ++k) {
        rotation[k] = x[k];
        rotation[3 + k] = u[k];
        rotation[6 + k] = f[k];
    }
    return !(upAxis == 1 && upSign == 1 && forwardAxis == 2 && forwardSign == 1);
}

namespace {

aiMatrix4x4 matrixOf(const double rotation[9])
{
    // aiMatrix4x4 starts as the identity, so the fourth row and column need no filling.
    aiMatrix4x4 m;
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            m[r][c] = static_cast<float>(rotation[r * 3 + c]);
    return m;
}

} // namespace

void turnSceneRoot(aiScene& scene, const double rotation[9])
{
    // Multiplied from the left, the turn acts after the root's own transform and so reaches every
    // node below it.
    if (scene.mRootNode != nullptr)
        scene.mRootNode->mTransformation = matrixOf(rotation) * scene.mRootNode->mTransformation;
}

// Turns the node tree, the mesh vertices and the bone offsets together, so that skinning gives the
// old result, turned. With turn R, bone transform G and offset O: (R G)(O R^-1)(R v) = R (G O v).
void turnSkinnedScene(aiScene& scene, const double rotation[9])
{
    turnSceneRoot(scene, rotation);
    const aiMatrix4x4 turn = matrixOf(rotation);
    aiMatrix4x4 back = turn;
    back.Transpose(); // a rotation's inverse
    const aiMatrix3x3 turn3(turn);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            mesh.mVertices[i] = turn3 * mesh.mVertices[i];
            if (mesh.mNormals != nullptr)
                mesh.mNormals[i] = turn3 * mesh.mNormals[i];
        }
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            mesh.mBones[b]->mOffsetMatrix = mesh.mBones[b]->mOffsetMatrix * back;
    }
}

std::string placementSummary(const Placement& placement, const std::string& up, const std::string& forward,
                             const std::string& fileUp, double fileUnit, double scale)
{
    // A Z-up file in centimetres without options reads "axes: up +z (the file's), front -y; the
    // file's unit: 0.01 m; scale 0.01 (the file's unit)".
    std::string line = "axes: up " + up + (placement.up.empty() ? (fileUp.empty() ? "" : " (the file's)") : " (--up)") +
                       ", front " + forward + (placement.forward.empty() ? "" : " (--forward)");
    if (fileUnit > 0.0) {
        char unit[64];
        std::snprintf(unit, sizeof unit, "; the file's unit: %g m", fileUnit);
        line += unit;
    }
    char factor[64];
    std::snprintf(factor, sizeof factor, "; scale %.6g", scale);
    line += factor;
    // Same order of precedence as in scaleOf, so the named source is the one that set the factor.
    if (placement.scale > 0.0)
        line += " (--scale)";
    else if (placement.height > 0.0)
        line += " (--height)";
    else if (fileUnit > 0.0)
        line += " (the file's unit)";
    return line;
}

namespace {

// The first node that lists mesh `m`, and its transform from the root.
bool meshNode(const aiNode& node, unsigned m, const aiMatrix4x4& parent, aiMatrix4x4& global)
{
    // Depth first, a node before its children. `global` is written only when the mesh is found.
    const aiMatrix4x4 here = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] == m) {
            global = here;
            return true;
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (meshNode(*node.mChildren[i], m, here, global))
            return true;
    }
    return false;
}

} // namespace

// Bakes each mesh's node transform into its vertices and takes it out of the bone offsets again,
// leaving the nodes as they are. A mesh listed by several nodes gets the transform of the first.
// The root's transform is part of what is baked, so a turn made earlier by turnSkinnedScene would
// enter the vertices a second time.
void placeSkinnedMeshes(aiScene& scene)
{
    const aiMatrix4x4 identity;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMatrix4x4 global;
        if (scene.mRootNode == nullptr || !meshNode(*scene.mRootNode, m, aiMatrix4x4(), global) || global == identity)
            continue;
        bool exact = true;
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                exact = exact && global[r][c] == identity[r][c];
        if (exact)
            continue;
        aiMatrix4x4 back = global;
        back.Inverse();
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: where x
        // is stretched by 2, a normal's x is halved. They are then brought back to unit length.
        aiMatrix3x3 normalMatrix(global);
        normalMatrix.Inverse().Transpose();
        aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            mesh.mVertices[i] = global * mesh.mVertices[i];
            if (mesh.mNormals != nullptr)
                mesh.mNormals[i] = (normalMatrix * mesh.mNormals[i]).NormalizeSafe();
        }
        // The offset first undoes the baked transform, (O B^-1)(B v) = O v, so each vertex reaches
        // bone space where it did before.
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            mesh.mBones[b]->mOffsetMatrix = mesh.mBones[b]->mOffsetMatrix * back;
    }
}

double scaleOf(const Placement& placement, double modelHeight, double fileUnit)
{
    if (placement.scale > 0.0)
        return placement.scale;
    // A model 1.9 tall with --height 9.5 gives 5. Zero is no usable factor: it reports that the
    // model has no height to scale from.
    if (placement.height > 0.0)
        return modelHeight > 0.0 && std::isfinite(modelHeight) ? placement.height / modelHeight : 0.0;
    return fileUnit > 0.0 && std::isfinite(fileUnit) ? fileUnit : 1.0;
}
