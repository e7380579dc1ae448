// Reading and writing the 32-byte vertex record field by field, little-endian,
// shared by the .tmf and .lmf formats.
#pragma once

#include "assets/byte_reader.h"
#include "assets/model_vertex.h"

// The caller has checked that 32 bytes remain.
inline void readVertex(ByteReader& reader, ModelVertex& vertex)
{
    for (float& value : vertex.position)
        reader.readF32(value);
    for (float& value : vertex.normal)
        reader.readF32(value);
    for (float& value : vertex.texCoord)
        reader.readF32(value);
}

inline void writeVertex(ByteWriter& writer, const ModelVertex& vertex)
{
    for (float value : vertex.position)
        writer.writeF32(value);
    for (float value : vertex.normal)
        writer.writeF32(value);
    for (float value : vertex.texCoord)
        writer.writeF32(value);
}
