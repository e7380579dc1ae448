// zephyro-tool import-level: an outside scene into a .lmf level.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "commands.h"
#include "outside_scene.h"
#include "scene_textures.h"
#include "tool_files.h"
#include "toolkit.h"
#include "vertex_join.h"

namespace fs = std::filesystem;

namespace {

// Shown on a help request and again after the message for a wrong number of files. The 50-unit
// cells, the range 1 to 10 and the six loaded textures are written out here rather than built from
// CELL, MAX_LEVEL_LAYERS and LEVEL_TEXTURES_LOADED, so a change to one of those has to be carried
// into this text as well.
const char* const HELP =
    "usage: zephyro-tool import-level IN OUT.lmf [--texture MATERIAL=N ...]\n"
    "                                 [--up AXIS] [--forward AXIS]\n"
    "                                 [--scale FACTOR | --height UNITS]\n"
    "\n"
    "Converts a scene from any format Assimp reads into a level. Each material\n"
    "becomes a layer drawn with the level texture LevNN.png (N from 1 to 10;\n"
    "the game loads Lev01.png to Lev06.png): the one --texture gives for the\n"
    "material's name, else the one its texture file is named after\n"
    "(Lev03.png: 3), else its place among the materials in order (the first:\n"
    "1). Triangles are cut at the 50-unit cell lines so each lies inside its\n"
    "cell; the grid starts at the scene's bounds rounded down to whole cells.\n"
    "Axes as import-model: up stays up, the glTF front (+Z) is the game's -Z.\n"
    "Each layer's texture, the first of its materials' base-colour textures\n"
    "(any format the image library reads, or embedded), becomes LevNN.png\n"
    "beside OUT.lmf, resized to a power of two each side when needed; the\n"
    "summary names each material, its layer and its texture.\n"
    "The file is read in a child process of at most 2048 MB for at most 60 s\n"
    "(ZEPHYRO_TOOL_MEMORY_MB, ZEPHYRO_TOOL_SECONDS change them).\n"
    "\n";

// Edge length of a square cell, used both to size the grid and to place the cut lines. importLevel
// stores the cell counts and the origin in the level but not this length, and the info command
// prints 50 as a literal, so the value is a convention both have to share.
constexpr double CELL = 50.0;
// The level textures the game loads: Lev01.png to Lev06.png.
constexpr int LEVEL_TEXTURES_LOADED = 6;

// 1 to 10 when `file` is named LevNN.png (any case, any folder), else 0.
int levelTextureNumber(const std::string& file)
{
    const std::string name = fs::path(file).filename().string();
    // Nine characters is the exact length of LevNN.png, which keeps the fixed offsets below inside
    // the string. A material without a texture file has an empty name and leaves here with 0.
    if (name.size() != 9)
        return 0;
    std::string folded;
    for (char c : name)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded.compare(0, 3, "lev") != 0 || folded.compare(5, 4, ".png") != 0 || !std::isdigit(folded[3]) ||
        !std::isdigit(folded[4]))
        return 0;
    // Lev03.png gives 0 * 10 + 3 = 3. Lev00.png and Lev11.png have the right shape but are out of
    // range, so they count as not named and the caller falls back to the material's place.
    const int number = (folded[3] - '0') * 10 + (folded[4] - '0');
    return number >= 1 && number <= MAX_LEVEL_LAYERS ? number : 0;
}

// 1 to 10 for the text of such a number, else -1.
int levelTextureOfText(const std::string& number)
{
    // With at most two characters, testing the first and the last covers the whole text, so
    // std::stoi below can neither throw nor overflow. "7" and "07" both give 7; "0", "11" and "+3"
    // give -1.
    if (number.empty() || number.size() > 2 || !std::isdigit(static_cast<unsigned char>(number[0])) ||
        !std::isdigit(static_cast<unsigned char>(number.back())))
        return -1;
    const int value = std::stoi(number);
    return value >= 1 && value <= MAX_LEVEL_LAYERS ? value : -1;
}

// The vertex where the edge from p to q crosses axis = bound, with position, normal and texture
// coordinates interpolated. p and q must lie strictly on opposite sides of the line, which clip
// checks; equal coordinates would divide by zero. For p at 30, q at 80 and a bound of 50, t is 20
// / 50 = 0.4, so a u running from 0 to 1 becomes 0.4.
ModelVertex between(const ModelVertex& p, const ModelVertex& q, int axis, float bound)
{
    const double t = (static_cast<double>(bound) - p.position[axis]) /
                     (static_cast<double>(q.position[axis]) - p.position[axis]);
    ModelVertex cut;
    const auto mix = [t](float a, float b) { return static_cast<float>(a + (static_cast<double>(b) - a) * t); };
    for (int k = 0; k < 3; ++k)
        cut.position[k] = mix(p.position[k], q.position[k]);
    // Interpolation in floats may land a hair beside the line, which would put the vertex outside
    // its cell, so the cut coordinate is set to the bound itself.
    cut.position[axis] = bound;
    double length = 0.0;
    double normal[3];
    for (int k = 0; k < 3; ++k) {
        // A blend of two unit normals is shorter than one: two at right angles give a length of
        // about 0.707 halfway along. Hence the rescaling below.
        normal[k] = p.normal[k] + (static_cast<double>(q.normal[k]) - p.normal[k]) * t;
        length += normal[k] * normal[k];
    }
    length = std::sqrt(length);
    // Opposite normals cancel to zero at the midpoint; p's normal then stands in, which avoids a
    // division by zero.
    for (int k = 0; k < 3; ++k)
        cut.normal[k] = length > 0.0 ? static_cast<float>(normal[k] / length) : p.normal[k];
    for (int k = 0; k < 2; ++k)
        cut.texCoord[k] = mix(p.texCoord[k], q.texCoord[k]);
    return cut;
}

// The part of a convex polygon on one side of the line axis = bound.
std::vector<ModelVertex> clip(const std::vector<ModelVertex>& in, int axis, float bound, bool keepGreater)
{
    // Walks the edges in order and keeps the winding. With corners at x = 30, 80, 80 and a bound
    // of 50, the greater side drops the first corner and gains two cuts, giving four corners,
    // while the lesser side keeps that corner and gets the same two cuts. An empty polygon stays
    // empty.
    std::vector<ModelVertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const ModelVertex& p = in[i];
        const ModelVertex& q = in[(i + 1) % in.size()];
        const float pv = p.position[axis];
        const float qv = q.position[axis];
        const bool pIn = keepGreater ? pv >= bound : pv <= bound;
        const bool qIn = keepGreater ? qv >= bound : qv <= bound;
        if (pIn)
            out.push_back(p);
        // A corner exactly on the line counts as inside for both sides and is pushed by the test
        // above. Adding a cut for it as well would put the same point in twice.
        if (pIn != qIn && pv != bound && qv != bound)
            out.push_back(between(p, q, axis, bound));
    }
    return out;
}

// Both arrays are indexed like ModelVertex::position, so one axis number (0 or 2) serves the grid,
// the corners and clip alike.
struct Grid {
    float origin[3] = {0, 0, 0}; // x and z used
    int cells[3] = {0, 0, 0};
};

// The cells a triangle spans along one axis. One lying flat on a cell line
// goes to the cell behind its face, inside the solid it bounds.
void cellRange(const SceneTriangle& t, int axis, double normalAlongAxis, const Grid& grid, int& first, int& last,
               bool& cut)
{
    double low = t.corners[0].position[axis];
    double high = low;
    for (const ModelVertex& corner : t.corners) {
        low = std::fmin(low, corner.position[axis]);
        high = std::fmax(high, corner.position[axis]);
    }
    const double lowCell = (low - grid.origin[axis]) / CELL;
    const double highCell = (high - grid.origin[axis]) / CELL;
    cut = false;
    // The upper end uses ceil - 1 so that a triangle that merely touches the next cell line does
    // not enter that cell. With the origin at 0, a span of 30 to 120 gives 0.6 and 2.4, so cells 0
    // to 2 with cutting; a span of 50 to 100 gives cell 1 alone and no cutting.
    if (high > low) {
        first = static_cast<int>(std::floor(lowCell));
        last = static_cast<int>(std::ceil(highCell)) - 1;
        cut = last > first;
    } else {
        first = static_cast<int>(std::floor(lowCell));
        // A wall at 100 from the origin has lowCell 2: facing the positive direction it goes to
        // cell 1, facing the negative one it stays in cell 2. Just the sign of the normal matters,
        // so it need not have unit length.
        if (lowCell == std::floor(lowCell) && normalAlongAxis > 0.0)
            first -= 1;
        last = first;
    }
    // The scene's far edge can lie on the last cell line, and a wall on the first line can be
    // moved to cell -1, so both ends are held inside the grid. Without this the mesh index would
    // run out of its vector.
    first = std::max(0, std::min(first, grid.cells[axis] - 1));
    last = std::max(first, std::min(last, grid.cells[axis] - 1));
}

// One layer of one cell while it is being built. The joiner hands out indices into this vertices
// vector, so the two have to stay together. Indices are kept in 32 bits so that an overfull mesh
// can still be counted and reported before they are narrowed to 16.
struct CellMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    VertexJoiner joiner;
};

void addPiece(const std::vector<ModelVertex>& piece, CellMesh& mesh)
{
    // Splits the polygon into a fan around its first corner, which is valid because clip keeps a
    // triangle convex. Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4), all with the
    // polygon's winding. Fewer than three corners add nothing.
    for (size_t i = 1; i + 1 < piece.size(); ++i) {
        const ModelVertex* corners[3] = {&piece[0], &piece[i], &piece[i + 1]};
        double e[2][3];
        for (int k = 0; k < 3; ++k) {
            e[0][k] = static_cast<double>(corners[1]->position[k]) - corners[0]->position[k];
            e[1][k] = static_cast<double>(corners[2]->position[k]) - corners[0]->position[k];
        }
        const double cx = e[0][1] * e[1][2] - e[0][2] * e[1][1];
        const double cy = e[0][2] * e[1][0] - e[0][0] * e[1][2];
        const double cz = e[0][0] * e[1][1] - e[0][1] * e[1][0];
        // The squared length of the cross product is zero for corners on one line or at one point.
        // Such a triangle has no area to draw, so it is dropped before it can add vertices.
        if (cx * cx + cy * cy + cz * cz == 0.0)
            continue;
        for (const ModelVertex* corner : corners)
            mesh.indices.push_back(mesh.joiner.indexOf(*corner, mesh.vertices));
    }
}

} // namespace

// For callers that want neither a placement nor the report: uses a default Placement and discards
// the summary.
bool importLevel(const std::string& path, const TextureMap& textures, LmfLevel& level, std::string& error)
{
    std::string summary;
    return importLevel(path, textures, Placement(), level, summary, error);
}

bool importLevel(const std::string& path, const TextureMap& textures, const Placement& placement, LmfLevel& level,
                 std::string& summary, std::string& error)
{
    std::vector<std::vector<SceneMaterial>> layerMaterials;
    return importLevel(path, textures, placement, level, summary, layerMaterials, error);
}

// Does the import itself; the other two overloads end here. It reads the scene, maps materials to
// layers, lays the grid over the bounds, cuts the triangles into cells and narrows the result into
// level. A failure after reading can leave level and layerMaterials partly filled, so they are of
// use only when this returns true.
bool importLevel(const std::string& path, const TextureMap& textures, const Placement& placement, LmfLevel& level,
                 std::string& summary, std::vector<std::vector<SceneMaterial>>& layerMaterials, std::string& error)
{
    OutsideScene scene;
    double scale = 1.0;
    if (!readOutsideScene(path, placement, scene, scale, error))
        return false;
    summary = placementSummary(placement, scene.up, scene.forward, scene.fileUp, scene.fileUnit, scale);

    // Material to texture number, then texture number to layer.
    std::vector<bool> used(scene.materials.size(), false);
    // Materials that no triangle uses get no layer, and they do not count in the numbering by
    // place below.
    for (const SceneTriangle& t : scene.triangles)
        used[t.material] = true;
    std::vector<int> layerOfMaterial(scene.materials.size(), -1);
    level = LmfLevel();
    int place = 0;
    for (size_t m = 0; m < scene.materials.size(); ++m) {
        if (!used[m])
            continue;
        ++place;
        const SceneMaterial& material = scene.materials[m];
        const auto named = textures.find(material.name);
        // A --texture mapping wins over the texture's file name. The 0 from levelTextureNumber
        // means no number was found, and the place among the used materials is taken instead.
        int number = named != textures.end() ? named->second : levelTextureNumber(material.textureFile);
        if (number == 0)
            number = place;
        if (number < 1 || number > MAX_LEVEL_LAYERS) {
            error = path + ": material \"" + material.name + "\" would need texture " + std::to_string(number) +
                    "; a level has textures 1 to 10 (map materials with --texture NAME=N)";
            return false;
        }
        // Materials with the same texture number share one layer, and layers are numbered in order
        // of first use. Numbers are stored from 0, so Lev03.png is 2. As each layer has a
        // different number from 1 to MAX_LEVEL_LAYERS, there can be no more than MAX_LEVEL_LAYERS
        // layers.
        int layer = 0;
        while (layer < level.layerCount && level.layerTexture[layer] != number - 1)
            ++layer;
        if (layer == level.layerCount)
            level.layerTexture[level.layerCount++] = static_cast<uint8_t>(number - 1);
        layerOfMaterial[m] = layer;
    }
    layerMaterials.assign(static_cast<size_t>(level.layerCount), {});
    for (size_t m = 0; m < scene.materials.size(); ++m) {
        if (layerOfMaterial[m] >= 0)
            layerMaterials[static_cast<size_t>(layerOfMaterial[m])].push_back(scene.materials[m]);
    }

    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const SceneTriangle& t : scene.triangles) {
        for (const ModelVertex& corner : t.corners) {
            for (int k = 0; k < 3; ++k) {
                // Checked before the bounds are used, because fmin and fmax skip a NaN silently
                // and the cell numbers are later cast to int, which is undefined for values that
                // do not fit.
                if (!std::isfinite(corner.position[k])) {
                    error = path + ": a vertex position is not a finite number";
                    return false;
                }
                low[k] = std::fmin(low[k], corner.position[k]);
                high[k] = std::fmax(high[k], corner.position[k]);
            }
        }
    }
    Grid grid;
    for (int axis : {0, 2}) {
        // Rounding down works for negative bounds too: a scene from -20 to 130 starts at -50 and
        // needs ceil(180 / 50) = 4 cells. A scene with no extent on a cell line would get 0 cells,
        // hence the minimum of 1.
        grid.origin[axis] = static_cast<float>(std::floor(low[axis] / CELL) * CELL);
        const double cells = std::max(1.0, std::ceil((high[axis] - grid.origin[axis]) / CELL));
        if (!(cells <= 65535.0)) {
            char count[64];
            std::snprintf(count, sizeof count, "%.0f", cells);
            error = path + ": the scene spans " + count + " cells along " + (axis == 0 ? "x" : "z") +
                    "; a level holds at most 65535 (--scale makes it smaller)";
            return false;
        }
        grid.cells[axis] = static_cast<int>(cells);
    }
    // The format would take 65535 by 65535, but every cell costs a record
    // per layer in memory and in the file: past this it is a scale fault.
    constexpr long MAX_CELLS = 1L << 20;
    if (static_cast<long>(grid.cells[0]) * grid.cells[2] > MAX_CELLS) {
        error = path + ": the scene spans " + std::to_string(grid.cells[0]) + " by " + std::to_string(grid.cells[2]) +
                " cells; the toolkit makes levels of at most " + std::to_string(MAX_CELLS) +
                " cells (--scale makes it smaller)";
        return false;
    }
    level.cellsX = static_cast<uint16_t>(grid.cells[0]);
    level.cellsZ = static_cast<uint16_t>(grid.cells[2]);
    level.originX = grid.origin[0];
    level.originZ = grid.origin[2];

    const size_t meshCount = static_cast<size_t>(grid.cells[0]) * grid.cells[2] * level.layerCount;
    // A slot stays null until a piece falls into it, so empty cells cost one pointer each during
    // the import.
    std::vector<std::unique_ptr<CellMesh>> meshes(meshCount);
    for (const SceneTriangle& t : scene.triangles) {
        double normal[3];
        double e[2][3];
        for (int k = 0; k < 3; ++k) {
            e[0][k] = static_cast<double>(t.corners[1].position[k]) - t.corners[0].position[k];
            e[1][k] = static_cast<double>(t.corners[2].position[k]) - t.corners[0].position[k];
        }
        // The cross product of two edges gives the direction the winding faces. It is taken from
        // the positions, not from the vertex normals, which may be smoothed.
        normal[0] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
        normal[1] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
        normal[2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
        int firstColumn, lastColumn, firstRow, lastRow;
        bool cutX, cutZ;
        cellRange(t, 0, normal[0], grid, firstColumn, lastColumn, cutX);
        cellRange(t, 2, normal[2], grid, firstRow, lastRow, cutZ);
        const std::vector<ModelVertex> whole(t.corners, t.corners + 3);
        const size_t layer = static_cast<size_t>(layerOfMaterial[t.material]);
        // Cuts into rows first, then cuts each row strip into columns, so the z cuts are done once
        // per row. A triangle that fits in one cell skips clip and keeps its corners exactly.
        for (int row = firstRow; row <= lastRow; ++row) {
            std::vector<ModelVertex> rowPiece = whole;
            if (cutZ) {
                rowPiece = clip(rowPiece, 2, static_cast<float>(grid.origin[2] + row * CELL), true);
                rowPiece = clip(rowPiece, 2, static_cast<float>(grid.origin[2] + (row + 1) * CELL), false);
            }
            for (int column = firstColumn; column <= lastColumn; ++column) {
                std::vector<ModelVertex> piece = rowPiece;
                if (cutX) {
                    piece = clip(piece, 0, static_cast<float>(grid.origin[0] + column * CELL), true);
                    piece = clip(piece, 0, static_cast<float>(grid.origin[0] + (column + 1) * CELL), false);
                }
                // The range comes from the triangle's bounding box, so a slanted triangle may miss
                // some of its cells or touch them in a point or an edge, leaving fewer than three
                // corners.
                if (piece.size() < 3)
                    continue;
                // Order is row, then column, then layer, and printLevel in the info command reads
                // it the same way. With 4 columns and 2 layers, row 1, column 2, layer 1 is (1 * 4
                // + 2) * 2 + 1 = 13.
                std::unique_ptr<CellMesh>& mesh =
                    meshes[(static_cast<size_t>(row) * grid.cells[0] + static_cast<size_t>(column)) *
                               level.layerCount + layer];
                if (!mesh)
                    mesh = std::make_unique<CellMesh>();
                addPiece(piece, *mesh);
            }
        }
    }

    level.meshes.resize(meshCount);
    for (size_t i = 0; i < meshCount; ++i) {
        if (!meshes[i])
            continue;
        const CellMesh& mesh = *meshes[i];
        // Must come before the indices are copied below, where larger values would wrap without
        // notice. The index limit is 21,845 triangles. The message undoes the slot order: slot 13
        // of the example above is cell 6, so row 1, column 2.
        if (mesh.vertices.size() > 65535 || mesh.indices.size() > 65535) {
            const size_t cell = i / level.layerCount;
            error = path + ": the cell at row " + std::to_string(cell / grid.cells[0]) + ", column " +
                    std::to_string(cell % grid.cells[0]) + " holds " + std::to_string(mesh.vertices.size()) +
                    " vertices and " + std::to_string(mesh.indices.size()) +
                    " indices in one layer; a cell's layer holds at most 65535 of each";
            return false;
        }
        level.meshes[i].vertices = mesh.vertices;
        level.meshes[i].indices.assign(mesh.indices.begin(), mesh.indices.end());
    }
    return true;
}

int runImportLevel(const Arguments& arguments)
{
    if (printImportHelp(arguments, HELP))
        return 0;
    Placement placement;
    TextureMap textures;
    Arguments rest, files;
    std::string error, bad;
    // takePlacement removes its own options and passes on the rest, from which takeMappings takes
    // --texture; what remains must be the two file names.
    if (!takePlacement(arguments, placement, rest, error))
        return fail(error);
    if (!takeMappings(rest, "--texture", levelTextureOfText, textures, files, bad))
        return fail("--texture \"" + bad + "\": give MATERIAL=N with N from 1 to 10");
    if (files.size() != 2)
        return fail(std::string("import-level needs IN and OUT.lmf\n") + HELP);
    const std::string& in = files[0];
    const std::string& out = files[1];
    if (extensionOf(out) != ".lmf")
        return fail(out + ": the output must be a .lmf file");
    LmfLevel level;
    std::string summary;
    std::vector<std::vector<SceneMaterial>> layerMaterials;
    if (!importLevel(in, textures, placement, level, summary, layerMaterials, error))
        return fail(error);
    std::printf("%s\n", summary.c_str());
    // Each layer's texture as LevNN.png beside the level: the first of its
    // materials' that has one.
    std::vector<std::string> written;
    for (size_t layer = 0; layer < layerMaterials.size(); ++layer) {
        // layerMaterials and level.layerTexture share the layer index; the + 1 turns the stored
        // number back into the one in the file name.
        const int number = level.layerTexture[layer] + 1;
        const std::string name = std::string(number < 10 ? "Lev0" : "Lev") + std::to_string(number);
        const std::string png = (fs::path(out).parent_path() / (name + ".png")).string();
        bool done = false;
        for (const SceneMaterial& material : layerMaterials[layer]) {
            std::string line;
            // Once a layer has its image, a further texture would go to the same PNG, so it is
            // reported and left out.
            if (done && !material.textureFile.empty()) {
                line = "warning: material \"" + material.name + "\" (layer " + name + "): texture " +
                       material.textureFile + " is left out; a layer shows one texture";
            } else {
                if (!writeMaterialTexture(material, png, line, error))
                    return fail(error);
                if (material.texture.width > 0) {
                    done = true;
                    written.push_back(png);
                }
                line += " (layer " + name + ")";
            }
            std::printf("%s\n", line.c_str());
        }
        if (number > LEVEL_TEXTURES_LOADED)
            std::printf("warning: layer %s: the game loads Lev01.png to Lev%02d.png only, so it draws this layer "
                        "untextured (map its materials with --texture NAME=N)\n",
                        name.c_str(), LEVEL_TEXTURES_LOADED);
    }
    const std::vector<uint8_t> bytes = writeLmf(level);
    if (bytes.empty())
        return fail(out + ": the level breaks the format's limits");
    // The textures are already on disk at this point. If the level cannot be written, the PNGs
    // listed in written are removed again; errors from that are ignored so that the write error is
    // the one reported.
    if (!writeFileReplacing(out, bytes, error)) {
        std::error_code ignored;
        for (const std::string& png : written)
            fs::remove(png, ignored);
        return fail(error);
    }
    size_t triangles = 0;
    for (const LmfMesh& mesh : level.meshes)
        triangles += mesh.indices.size() / 3;
    std::string layers;
    // The stored number starts at 0, so values below 9 need the leading zero: 8 prints as Lev09
    // and 9 as Lev10.
    for (int layer = 0; layer < level.layerCount; ++layer)
        layers += (layer == 0 ? "Lev" : ", Lev") + std::string(level.layerTexture[layer] < 9 ? "0" : "") +
                  std::to_string(level.layerTexture[layer] + 1);
    std::printf("%s: %u x %u cells from (%g, %g), %u layers (%s), %zu triangles from %s\n", out.c_str(),
                level.cellsX, level.cellsZ, level.originX, level.originZ, level.layerCount, layers.c_str(),
                triangles, in.c_str());
    return 0;
}
