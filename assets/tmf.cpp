/*
 * Converts .tmf bytes to a TmfModel and back. Reading checks that each block fits in the remaining
 * bytes before sizing its vector and filling it, and refuses indices without a vertex; writing
 * emits the same fields in the same order. Both go through the shared vertex routines, so the two
 * directions must change together.
 */
#include "assets/tmf.h"

#include "assets/byte_reader.h"
#include "assets/format_error.h"
#include "assets/vertex_io.h"

bool readTmf(const uint8_t* data, size_t size, const char* fileName, TmfModel& out, std::string& error)
{
    // Clears an earlier model; a failure further on can still leave `out` partly filled.
    out = TmfModel{};
    ByteReader reader(data, size);
    uint16_t vertexCount = 0;
    if (!reader.readU16(vertexCount))
        return formatFailure(error, fileName, "the file is too short for its vertex count");
    // readVertex relies on this check. Three vertices need 96 bytes.
    if (!reader.has(static_cast<size_t>(vertexCount) * sizeof(ModelVertex)))
        return formatFailure(error, fileName,
                    std::to_string(vertexCount) + " vertices need " +
                        std::to_string(vertexCount * sizeof(ModelVertex)) + " bytes but only " +
                        std::to_string(reader.remaining()) + " remain");
    out.vertices.resize(vertexCount);
    for (ModelVertex& vertex : out.vertices)
        readVertex(reader, vertex);

    uint16_t indexCount = 0;
    if (!reader.readU16(indexCount))
        return formatFailure(error, fileName, "the file ends before its index count");
    if (!reader.has(static_cast<size_t>(indexCount) * 2))
        return formatFailure(error, fileName,
                    std::to_string(indexCount) + " indices need " + std::to_string(indexCount * 2) +
                        " bytes but only " + std::to_string(reader.remaining()) + " remain");
    out.indices.resize(indexCount);
    for (size_t i = 0; i < out.indices.size(); ++i) {
        // The result can be ignored because the whole index block was checked above.
        reader.readU16(out.indices[i]);
        // The game draws straight from these indices, so one past the
        // vertices would read outside the model.
        if (out.indices[i] >= vertexCount)
            return formatFailure(error, fileName,
                        "index " + std::to_string(i) + " is vertex " + std::to_string(out.indices[i]) +
                            ", past the model's " + std::to_string(vertexCount) + " vertices");
    }
    // An index count that is not a multiple of 3 is accepted: only complete
    // triangles are drawn. Bytes after the indices are ignored.
    return true;
}

std::vector<uint8_t> writeTmf(const TmfModel& model)
{
    // The counts are stored in 16 bits, so 65536 would be written as 0. The empty result cannot be
    // mistaken for an empty model, which takes four bytes.
    if (model.vertices.size() > 65535 || model.indices.size() > 65535)
        return {};
    ByteWriter writer;
    writer.writeU16(static_cast<uint16_t>(model.vertices.size()));
    for (const ModelVertex& vertex : model.vertices)
        writeVertex(writer, vertex);
    writer.writeU16(static_cast<uint16_t>(model.indices.size()));
    for (uint16_t index : model.indices)
        writer.writeU16(index);
    return writer.bytes();
}
