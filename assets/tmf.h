// The .tmf model format: u16 vertex count, 32-byte vertices, u16 index count,
// u16 indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/model_vertex.h"

struct TmfModel {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
};

// Parses a whole .tmf file. On failure returns false and `error` names
// `fileName` and the fault. Every index is checked against the vertex count.
// An index count that is not a multiple of 3 is accepted (only whole triangles
// are drawn); bytes after the indices are ignored.
bool readTmf(const uint8_t* data, size_t size, const char* fileName, TmfModel& out, std::string& error);
// Returns an empty buffer when the model has more than 65535 vertices or indices.
std::vector<uint8_t> writeTmf(const TmfModel& model);
