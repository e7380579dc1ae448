// The conversions behind zephyro-tool's subcommands, for the tool and its tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/lmf.h"
#include "assets/tmf.h"
#include "placement.h"

// Every mesh of an outside file merged into one model in the game's frame;
// exactly equal vertices joined. False, naming the file and the fault, when
// it cannot be read or has more than 65,535 vertices or indices.
bool importModel(const std::string& path, TmfModel& model, std::string& error);
// The same, placed as `placement` asks; `summary` gets the placement line.
bool importModel(const std::string& path, const Placement& placement, TmfModel& model, std::string& summary,
                 std::string& error);
// The same with the materials the model's triangles use, in the file's order.
struct SceneMaterial;
bool importModel(const std::string& path, const Placement& placement, TmfModel& model, std::string& summary,
                 std::vector<SceneMaterial>& materials, std::string& error);

// Material name to level texture number (1 to 10: Lev01.png to Lev10.png).
using TextureMap = std::map<std::string, int>;

// An outside scene as a level: one layer per texture, triangles clipped at
// the cell lines so each lies inside its cell, the grid's origin at the
// bounds rounded down to whole cells. A material's texture is the one named
// by `textures`, else LevNN.png when its texture file is named so, else its
// place among the materials in order.
bool importLevel(const std::string& path, const TextureMap& textures, LmfLevel& level, std::string& error);
bool importLevel(const std::string& path, const TextureMap& textures, const Placement& placement, LmfLevel& level,
                 std::string& summary, std::string& error);
// The same with each layer's materials (all of them; the first names the
// layer's texture).
bool importLevel(const std::string& path, const TextureMap& textures, const Placement& placement, LmfLevel& level,
                 std::string& summary, std::vector<std::vector<SceneMaterial>>& layerMaterials, std::string& error);
