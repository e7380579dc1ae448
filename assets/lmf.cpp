/*
 * Converts level files to and from memory. Reading takes the header and the layer texture list,
 * works out the record count from them, then fills the mesh table in file order with one shared
 * cursor; the first fault stops it with a message. Writing checks the table's size and the 16-bit
 * counts first, then emits the same fields in the same order. A field added to one side must
 * therefore be added to the other at the same place.
 */
#include "assets/lmf.h"

#include "assets/byte_reader.h"
#include "assets/format_error.h"
#include "assets/vertex_io.h"

namespace {

// The smallest mesh record: a vertex count and an index count, both 0.
constexpr size_t EMPTY_RECORD_BYTES = 4;

// Turns a record number back into its place for messages, undoing the layer-innermost order. With
// 3 columns and 2 layers, record 9 is cell 4, layer 1, and cell 4 is row 1, column 1. The divisors
// are nonzero here because a level with no layers or no columns has no records.
std::string describeRecord(const LmfLevel& level, size_t record)
{
    const size_t cell = record / level.layerCount;
    return "cell row " + std::to_string(cell / level.cellsX) + " column " + std::to_string(cell % level.cellsX) +
           " layer " + std::to_string(record % level.layerCount);
}

// Reads one record at the cursor and leaves the cursor at the next one. On failure the mesh may be
// partly filled.
bool readMesh(ByteReader& reader, const LmfLevel& level, size_t record, LmfMesh& mesh, const char* fileName,
              std::string& error)
{
    uint16_t vertexCount = 0;
    if (!reader.readU16(vertexCount))
        return formatFailure(error, fileName, describeRecord(level, record) + ": the file ends before its vertex count");
    // Tested before the resize, so a false count allocates nothing. 3 vertices need 96 bytes here,
    // and the loop below relies on this test instead of checking each vertex.
    if (!reader.has(static_cast<size_t>(vertexCount) * sizeof(ModelVertex)))
        return formatFailure(error, fileName,
                             describeRecord(level, record) + ": " + std::to_string(vertexCount) +
                                 " vertices run past the end of the file");
    mesh.vertices.resize(vertexCount);
    for (ModelVertex& vertex : mesh.vertices)
        readVertex(reader, vertex);

    uint16_t indexCount = 0;
    if (!reader.readU16(indexCount))
        return formatFailure(error, fileName, describeRecord(level, record) + ": the file ends before its index count");
    // The indices form triangles, three to each.
    if (indexCount % 3 != 0)
        return formatFailure(error, fileName,
                             describeRecord(level, record) + ": index count " + std::to_string(indexCount) +
                                 " is not a multiple of 3");
    if (!reader.has(static_cast<size_t>(indexCount) * 2))
        return formatFailure(error, fileName,
                             describeRecord(level, record) + ": " + std::to_string(indexCount) +
                                 " indices run past the end of the file");
    mesh.indices.resize(indexCount);
    for (size_t i = 0; i < mesh.indices.size(); ++i) {
        reader.readU16(mesh.indices[i]);
        // A mesh with 0 vertices passes only if it has no indices either, since every index would
        // be at or past the count.
        if (mesh.indices[i] >= vertexCount)
            return formatFailure(error, fileName,
                                 describeRecord(level, record) + ": index " + std::to_string(i) + " is vertex " +
                                     std::to_string(mesh.indices[i]) + ", past the mesh's " +
                                     std::to_string(vertexCount) + " vertices");
    }
    return true;
}

} // namespace

// Starts from an empty level, so nothing of an earlier one survives. After a failure `out` can
// hold the header and some meshes, and should not be used.
bool readLmf(const uint8_t* data, size_t size, const char* fileName, LmfLevel& out, std::string& error)
{
    out = LmfLevel{};
    ByteReader reader(data, size);
    if (!reader.readU8(out.layerCount) || !reader.readU16(out.cellsX) || !reader.readU16(out.cellsZ) ||
        !reader.readF32(out.originX) || !reader.readF32(out.originZ) || !reader.readU8(out.ignoredByte))
        return formatFailure(error, fileName, "the file is shorter than the level header");
    // Has to come before the texture list is read: the count is a file byte, up to 255, and the
    // array has room for 10.
    if (out.layerCount > MAX_LEVEL_LAYERS)
        return formatFailure(error, fileName,
                             std::to_string(out.layerCount) + " texture layers, more than the " +
                                 std::to_string(MAX_LEVEL_LAYERS) + " a level may have");
    if (!reader.readBytes(out.layerTexture, out.layerCount))
        return formatFailure(error, fileName, "the file ends inside the layer texture list");

    // Every record takes at least 4 bytes, so a header that announces more
    // records than the file can hold is refused before anything is allocated.
    const size_t records = static_cast<size_t>(out.cellsX) * out.cellsZ * out.layerCount;
    // The division rounds down, so 15 remaining bytes hold at most 3 records and a level of 4 is
    // refused. A level with 0 records passes.
    if (records > reader.remaining() / EMPTY_RECORD_BYTES)
        return formatFailure(error, fileName,
                             std::to_string(out.cellsX) + " x " + std::to_string(out.cellsZ) + " cells of " +
                                 std::to_string(out.layerCount) + " layers need at least " +
                                 std::to_string(records * EMPTY_RECORD_BYTES) + " bytes but only " +
                                 std::to_string(reader.remaining()) + " remain");
    out.meshes.resize(records);
    for (size_t record = 0; record < records; ++record)
        if (!readMesh(reader, out, record, out.meshes[record], fileName, error))
            return false;
    // Bytes after the last record are ignored, as with models.
    return true;
}

std::vector<uint8_t> writeLmf(const LmfLevel& level)
{
    const size_t records = static_cast<size_t>(level.cellsX) * level.cellsZ * level.layerCount;
    // The layer limit also keeps the texture list write below inside its array.
    if (level.layerCount > MAX_LEVEL_LAYERS || level.meshes.size() != records)
        return {};
    // Both counts are stored in 16 bits; 65536 would be written as 0 and the reader would lose its
    // place.
    for (const LmfMesh& mesh : level.meshes)
        if (mesh.vertices.size() > 65535 || mesh.indices.size() > 65535)
            return {};
    ByteWriter writer;
    writer.writeU8(level.layerCount);
    writer.writeU16(level.cellsX);
    writer.writeU16(level.cellsZ);
    writer.writeF32(level.originX);
    writer.writeF32(level.originZ);
    writer.writeU8(level.ignoredByte);
    writer.writeBytes(level.layerTexture, level.layerCount);
    for (const LmfMesh& mesh : level.meshes) {
        writer.writeU16(static_cast<uint16_t>(mesh.vertices.size()));
        for (const ModelVertex& vertex : mesh.vertices)
            writeVertex(writer, vertex);
        writer.writeU16(static_cast<uint16_t>(mesh.indices.size()));
        for (uint16_t index : mesh.indices)
            writer.writeU16(index);
    }
    return writer.bytes();
}
