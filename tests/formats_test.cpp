/*
 * Writes small models, levels, animations and name lists in memory, reads them back and compares
 * the result, so the tests need no data files. For the three binary formats, a valid file is also
 * damaged in one place or cut at successive lengths, and the reader must return false with a
 * message that starts with the file name and states the fault. Files that the writers would not
 * produce are assembled byte by byte with ByteWriter. The text list format has no failing case:
 * its reader returns entries for whatever bytes it gets, which the last test checks with seeded
 * noise. Builders and case tables sit in unnamed namespaces ahead of the tests that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assets/ani.h"
#include "assets/byte_reader.h"
#include "assets/lmf.h"
#include "assets/mdf.h"
#include "assets/tmf.h"

namespace {

// Derives eight distinct-looking numbers from one seed, so swapped or shifted fields show up in a
// comparison. Seed 2 gives position 2, 3, 4, normal -1, -2, -3 and texture coordinates 0.5, -1.
// The seeds used here are multiples of 0.5, which floats hold exactly.
ModelVertex makeVertex(float seed)
{
    ModelVertex vertex;
    for (int i = 0; i < 3; ++i) {
        vertex.position[i] = seed + static_cast<float>(i);
        vertex.normal[i] = -seed * 0.5f - static_cast<float>(i);
    }
    vertex.texCoord[0] = seed * 0.25f;
    vertex.texCoord[1] = 1.0f - seed;
    return vertex;
}

// Compares raw bytes, so a float must come back bit for bit and even 0 and -0 count as different.
// The empty test comes first because data() of an empty vector may be null, which memcmp must not
// be given.
bool sameVertices(const std::vector<ModelVertex>& a, const std::vector<ModelVertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelVertex)) == 0);
}

std::vector<uint8_t> concat(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// One damaged file for a reader to refuse. The label is only printed when a check fails, while the
// fault text is searched for in the reader's message, so rewording a message in a reader means
// changing it here too.
struct MalformedCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* fault; // a piece of the expected message
};

// The smallest useful model: 2 bytes of vertex count, 3 x 32 of vertices, 2 of index count and 3 x
// 2 of indices make 106 bytes. The tests below compute byte offsets from this layout.
TmfModel triangleModel()
{
    TmfModel model;
    model.vertices = {makeVertex(1.0f), makeVertex(2.0f), makeVertex(-3.5f)};
    model.indices = {0, 2, 1};
    return model;
}

} // namespace

TEST(TmfFormat, RoundTripsAndToleratesPartialTrianglesAndTrailingBytes)
{
    TmfModel model = triangleModel();
    // The index count need not be a multiple of 3 in this format, unlike in the level format,
    // where the reader rejects a count of 4.
    model.indices.push_back(2); // a fourth index: an incomplete triangle
    const std::vector<uint8_t> bytes = writeTmf(model);
    ASSERT_EQ(bytes.size(), 4u + 32u * 3u + 2u * 4u);
    // The 16-bit vertex count is stored low byte first, so 3 vertices give the bytes 3, 0.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);

    // Three extra bytes follow the last index; the reader has to stop at what the counts announce
    // and accept the rest as padding.
    const std::vector<uint8_t> padded = concat(bytes, {0xEE, 0xEE, 0xEE});
    TmfModel read;
    std::string error;
    ASSERT_TRUE(readTmf(padded.data(), padded.size(), "Ring.tmf", read, error)) << error;
    EXPECT_TRUE(sameVertices(read.vertices, model.vertices));
    EXPECT_EQ(read.indices, model.indices);

    const uint8_t empty[4] = {0, 0, 0, 0};
    // The model from the previous read is passed in again on purpose: reading an empty file has to
    // clear the old vertices and indices, not merely add nothing to them.
    ASSERT_TRUE(readTmf(empty, sizeof empty, "Empty.tmf", read, error)) << error;
    EXPECT_TRUE(read.vertices.empty());
    EXPECT_TRUE(read.indices.empty());
}

TEST(TmfFormat, RejectsMalformedFilesWithTheFileAndFault)
{
    const std::vector<uint8_t> good = writeTmf(triangleModel());
    std::vector<uint8_t> indexPastVertices = good;
    // The last index takes the final two bytes, low byte first, so the byte at size - 2 turns its
    // value from 1 into 3. Valid vertex numbers are 0 to 2.
    indexPastVertices[good.size() - 2] = 3; // last index names vertex 3 of 3
    std::vector<uint8_t> hugeIndexCount = good;
    // The index count follows the 2-byte vertex count and 96 bytes of vertices, at offsets 98 and
    // 99. Setting both to 0xFF announces 65535 indices, or 131070 bytes, where only 6 remain.
    hugeIndexCount[2 + 32 * 3] = 0xFF;
    hugeIndexCount[3 + 32 * 3] = 0xFF;
    const std::vector<MalformedCase> cases = {
        {"empty file", {}, "too short for its vertex count"},
        {"vertices past the end", {0xFF, 0xFF, 1, 2, 3}, "65535 vertices need 2097120 bytes but only 3 remain"},
        {"no index count", std::vector<uint8_t>(good.begin(), good.begin() + 2 + 32 * 3), "ends before its index count"},
        {"indices past the end", hugeIndexCount, "65535 indices need 131070 bytes"},
        {"index out of range", indexPastVertices, "index 2 is vertex 3, past the model's 3 vertices"},
    };
    for (const MalformedCase& c : cases) {
        TmfModel read;
        std::string error;
        EXPECT_FALSE(readTmf(c.bytes.data(), c.bytes.size(), "Ring.tmf", read, error)) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check for the file name prefix.
        EXPECT_EQ(error.rfind("Ring.tmf: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
    // Every cut of a good file fails cleanly.
    for (size_t length = 0; length < good.size(); ++length) {
        // The counts fix the length of a file exactly, so a prefix even one byte short lacks
        // something: a count, part of a vertex or part of an index.
        TmfModel read;
        std::string error;
        EXPECT_FALSE(readTmf(good.data(), length, "Ring.tmf", read, error)) << "cut at " << length;
    }
}

TEST(TmfFormat, WriterRefusesModelsPastTheLimit)
{
    TmfModel model;
    // The count field has 16 bits, so 65535 is the largest vertex number it can announce; 65536
    // would wrap to 0. The writer reports the refusal by returning no bytes, which callers must
    // check, and the model at the limit has no indices, hence the 4 bytes for the two counts.
    model.vertices.resize(65536, makeVertex(0.0f));
    EXPECT_TRUE(writeTmf(model).empty());
    model.vertices.resize(65535);
    EXPECT_EQ(writeTmf(model).size(), 4u + 32u * 65535u);
}

namespace {

// Two columns, one row, two layers: cell 0 has a triangle in layer 1, cell 1
// two triangles in layer 0 and nothing in layer 1.
LmfLevel smallLevel()
{
    LmfLevel level;
    level.layerCount = 2;
    level.cellsX = 2;
    level.cellsZ = 1;
    level.originX = -600.0f;
    level.originZ = -25.5f;
    level.ignoredByte = 7;
    level.layerTexture[0] = 3;
    level.layerTexture[1] = 9;
    // One mesh per cell and layer, 2 x 1 x 2 = 4, with the layers of a cell next to each other:
    // cell 0 layer 1 is mesh 1 and cell 1 layer 0 is mesh 2. Meshes 0 and 3 stay empty, so the
    // round trip covers empty records before and after filled ones.
    level.meshes.resize(4);
    level.meshes[1].vertices = {makeVertex(0.0f), makeVertex(1.0f), makeVertex(2.0f)};
    level.meshes[1].indices = {0, 1, 2};
    level.meshes[2].vertices = {makeVertex(3.0f), makeVertex(4.0f), makeVertex(5.0f), makeVertex(6.0f)};
    level.meshes[2].indices = {0, 1, 2, 2, 1, 3};
    return level;
}

// A header followed by raw record bytes.
std::vector<uint8_t> lmfHeader(uint8_t layers, uint16_t cellsX, uint16_t cellsZ)
{
    // The fixed part is 1 + 2 + 2 + 4 + 4 + 1 = 14 bytes, followed by one texture byte per layer.
    // Nothing is checked here, so a test can ask for 11 layers or a grid far larger than the data
    // that follows.
    ByteWriter writer;
    writer.writeU8(layers);
    writer.writeU16(cellsX);
    writer.writeU16(cellsZ);
    writer.writeF32(0.0f);
    writer.writeF32(0.0f);
    writer.writeU8(0);
    for (int i = 0; i < layers; ++i)
        writer.writeU8(static_cast<uint8_t>(i));
    return writer.bytes();
}

std::vector<uint8_t> meshRecord(uint16_t vertexCount, const std::vector<uint16_t>& indices)
{
    // Writes the vertices as zero bytes, 32 for each, and takes the indices as given, including
    // ones past the vertex count. With no vertices and no indices the record is just its two
    // counts, 4 bytes, the least a record can take.
    ByteWriter writer;
    writer.writeU16(vertexCount);
    for (uint16_t v = 0; v < vertexCount; ++v)
        writer.writeBytes(std::vector<uint8_t>(32, 0).data(), 32);
    writer.writeU16(static_cast<uint16_t>(indices.size()));
    for (uint16_t index : indices)
        writer.writeU16(index);
    return writer.bytes();
}

} // namespace

TEST(LmfFormat, RoundTripsEveryField)
{
    const LmfLevel level = smallLevel();
    const std::vector<uint8_t> bytes = writeLmf(level);
    ASSERT_FALSE(bytes.empty());
    // The layer texture list starts right after the 14 fixed header bytes, so these two bytes are
    // the textures of layers 0 and 1.
    EXPECT_EQ(bytes[14], 3);
    EXPECT_EQ(bytes[15], 9);

    LmfLevel read;
    std::string error;
    ASSERT_TRUE(readLmf(bytes.data(), bytes.size(), "Act1.lmf", read, error)) << error;
    EXPECT_EQ(read.layerCount, 2);
    EXPECT_EQ(read.cellsX, 2);
    EXPECT_EQ(read.cellsZ, 1);
    EXPECT_EQ(read.originX, -600.0f);
    EXPECT_EQ(read.originZ, -25.5f);
    EXPECT_EQ(read.ignoredByte, 7);
    EXPECT_EQ(read.layerTexture[0], 3);
    EXPECT_EQ(read.layerTexture[1], 9);
    // The file holds no mesh count of its own; the reader has to get 4 from the two columns, one
    // row and two layers.
    ASSERT_EQ(read.meshes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(sameVertices(read.meshes[i].vertices, level.meshes[i].vertices)) << "record " << i;
        EXPECT_EQ(read.meshes[i].indices, level.meshes[i].indices) << "record " << i;
    }
}

TEST(LmfFormat, EmptyLevelsAreValid)
{
    // No layers: no texture list and no records, whatever the cell counts.
    std::vector<uint8_t> noLayers = lmfHeader(0, 24, 24);
    LmfLevel read;
    std::string error;
    ASSERT_TRUE(readLmf(noLayers.data(), noLayers.size(), "Act1.lmf", read, error)) << error;
    EXPECT_EQ(read.cellsX, 24);
    EXPECT_TRUE(read.meshes.empty());

    // Every record present with both counts 0.
    std::vector<uint8_t> allEmpty = lmfHeader(3, 2, 2);
    // 3 layers in 2 x 2 cells need 12 records, even when a cell has nothing to draw.
    for (int i = 0; i < 12; ++i)
        allEmpty = concat(allEmpty, meshRecord(0, {}));
    ASSERT_TRUE(readLmf(allEmpty.data(), allEmpty.size(), "Act1.lmf", read, error)) << error;
    EXPECT_EQ(read.meshes.size(), 12u);
}

TEST(LmfFormat, RejectsMalformedFilesWithTheFileAndFault)
{
    // A valid 15-byte header for a single record. Cutting it to 10 bytes ends inside the fixed
    // part, while 14 bytes leave out only the texture byte.
    const std::vector<uint8_t> oneCell = lmfHeader(1, 1, 1);
    const std::vector<uint8_t> verticesOnly = concat(oneCell, meshRecord(3, {}));
    // The reader first checks that the rest of the file can hold 4 bytes per record, then checks
    // the records themselves. For the huge grid that is 65535 x 65535 x 10 x 4 = 171793449000
    // bytes, which does not fit in 32 bits. Two cells with one empty record need 8 bytes and have
    // 4. The cases that aim at a later check therefore supply at least 4 bytes of record data.
    const std::vector<MalformedCase> cases = {
        {"short header", std::vector<uint8_t>(oneCell.begin(), oneCell.begin() + 10), "shorter than the level header"},
        {"too many layers", lmfHeader(11, 1, 1), "11 texture layers, more than the 10"},
        {"texture list cut", std::vector<uint8_t>(oneCell.begin(), oneCell.begin() + 14), "inside the layer texture list"},
        // 65535 x 65535 x 10 records announced by a 24-byte file: refused
        // before the mesh table is allocated.
        {"huge grid", lmfHeader(10, 65535, 65535), "need at least 171793449000 bytes but only 0 remain"},
        {"records missing", concat(lmfHeader(1, 2, 1), meshRecord(0, {})), "need at least 8 bytes but only 4 remain"},
        {"vertices past the end", concat(oneCell, {0x10, 0x00, 0x00, 0x00}),
         "cell row 0 column 0 layer 0: 16 vertices run past the end"},
        {"no index count", std::vector<uint8_t>(verticesOnly.begin(), verticesOnly.end() - 2),
         "cell row 0 column 0 layer 0: the file ends before its index count"},
        {"indices past the end", concat(oneCell, {0, 0, 3, 0, 0, 0}), "layer 0: 3 indices run past the end"},
        {"index count not a multiple of 3", concat(oneCell, meshRecord(3, {0, 1, 2, 0})), "index count 4 is not a multiple of 3"},
        {"index out of range", concat(oneCell, meshRecord(3, {0, 1, 3})),
         "layer 0: index 2 is vertex 3, past the mesh's 3 vertices"},
    };
    for (const MalformedCase& c : cases) {
        LmfLevel read;
        std::string error;
        EXPECT_FALSE(readLmf(c.bytes.data(), c.bytes.size(), "Act1.lmf", read, error)) << c.what;
        EXPECT_EQ(error.rfind("Act1.lmf: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
    const std::vector<uint8_t> good = writeLmf(smallLevel());
    // The sample level ends with an empty record, so the longest cuts remove only part of two zero
    // counts and must still be refused.
    for (size_t length = 0; length < good.size(); ++length) {
        LmfLevel read;
        std::string error;
        EXPECT_FALSE(readLmf(good.data(), length, "Act1.lmf", read, error)) << "cut at " << length;
    }
}

namespace {

AniFile smallAnimation()
{
    AniFile animation;
    animation.keyFrameCount = 2;
    animation.groups.resize(2);
    animation.groups[0].name = "Torso";
    animation.groups[0].pivot[1] = 12.5f;
    animation.groups[0].vertexIndices = {0, 1, 2};
    animation.groups[1].name = "Arm";
    animation.groups[1].pivot[0] = -3.0f;
    animation.groups[1].vertexIndices = {3};
    // Three angles for each of the 2 key frames, so the vector must have 6 entries to match
    // keyFrameCount.
    for (AniGroup& group : animation.groups)
        group.angles.resize(6);
    animation.groups[1].angles[4] = {0, 90};
    // 359 does not fit in one byte, so this angle shows that both bytes of the degrees survive.
    animation.groups[1].angles[5] = {1, 359};
    // The single entry at the end also closes the chain 1, 0 before it; a chain that runs to the
    // end of the list is refused.
    animation.hierarchy = {HIERARCHY_CHAIN, 1, 0, HIERARCHY_SINGLE, 0};
    animation.clips.resize(2);
    animation.clips[0] = {"Stand", 30, 0, {0}};
    // Key frame 99 is used although the animation has only 2: clip frames are checked against the
    // fixed limit of 100, not against keyFrameCount. The loop position 1 counts within the clip's
    // own three frames.
    animation.clips[1] = {"Walk", 120, 1, {0, 1, 99}};
    return animation;
}

// The defaults describe a small valid file, so a test changes just the field it wants to break and
// the reader has no other reason to refuse the result.
struct AniShape {
    int groupCount = 1;
    int keyFrames = 1;
    std::vector<uint8_t> hierarchy = {HIERARCHY_SINGLE, 0};
    int clipCount = 1;
    int frameCount = 1;
    uint16_t frame = 0;
    uint8_t loopFrame = 0;
};

// Built by hand, since the writer refuses what breaks the limits.
std::vector<uint8_t> aniBytes(const AniShape& shape)
{
    // Names are written as a length byte of 0 and vertex lists as a count of 0. Each key frame
    // takes 9 bytes per group, three angles of a sign byte and two bytes of degrees. Counts are
    // narrowed to their stored width, so a shape should keep them within 255 or 65535, or the file
    // will announce fewer items than follow.
    ByteWriter writer;
    writer.writeU8(static_cast<uint8_t>(shape.groupCount));
    writer.writeU16(static_cast<uint16_t>(shape.keyFrames));
    for (int g = 0; g < shape.groupCount; ++g) {
        writer.writeU8(0);
        for (int i = 0; i < 3; ++i)
            writer.writeF32(0.0f);
        writer.writeU16(0);
        for (int i = 0; i < shape.keyFrames * 9; ++i)
            writer.writeU8(0);
    }
    writer.writeU16(static_cast<uint16_t>(shape.hierarchy.size()));
    writer.writeBytes(shape.hierarchy.data(), shape.hierarchy.size());
    writer.writeU8(static_cast<uint8_t>(shape.clipCount));
    for (int c = 0; c < shape.clipCount; ++c) {
        writer.writeU8(0);
        writer.writeU8(60);
        writer.writeU8(shape.loopFrame);
        writer.writeU8(static_cast<uint8_t>(shape.frameCount));
        for (int f = 0; f < shape.frameCount; ++f)
            writer.writeU16(shape.frame);
    }
    return writer.bytes();
}

// Returns the default shape after one change, so a case can be written inline. The parameter is a
// plain function pointer, which accepts only lambdas that capture nothing.
AniShape with(void (*change)(AniShape&))
{
    AniShape shape;
    change(shape);
    return shape;
}

} // namespace

TEST(AniFormat, RoundTripsEveryField)
{
    const AniFile animation = smallAnimation();
    const std::vector<uint8_t> bytes = writeAni(animation);
    ASSERT_FALSE(bytes.empty());
    AniFile read;
    std::string error;
    ASSERT_TRUE(readAni(bytes.data(), bytes.size(), "Kivra.ani", read, error)) << error;
    EXPECT_EQ(read.keyFrameCount, 2);
    ASSERT_EQ(read.groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        const AniGroup& want = animation.groups[g];
        const AniGroup& got = read.groups[g];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(std::memcmp(got.pivot, want.pivot, sizeof got.pivot), 0);
        EXPECT_EQ(got.vertexIndices, want.vertexIndices);
        // An assertion rather than an expectation, because the loop below indexes both vectors and
        // would run past the shorter one.
        ASSERT_EQ(got.angles.size(), want.angles.size());
        for (size_t a = 0; a < got.angles.size(); ++a) {
            EXPECT_EQ(got.angles[a].sign, want.angles[a].sign);
            EXPECT_EQ(got.angles[a].degrees, want.angles[a].degrees);
        }
    }
    EXPECT_EQ(read.hierarchy, animation.hierarchy);
    ASSERT_EQ(read.clips.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(read.clips[c].name, animation.clips[c].name);
        EXPECT_EQ(read.clips[c].playSpeed, animation.clips[c].playSpeed);
        EXPECT_EQ(read.clips[c].loopFrame, animation.clips[c].loopFrame);
        EXPECT_EQ(read.clips[c].frames, animation.clips[c].frames);
    }
}

TEST(AniFormat, AngleSignByteZeroMeansNegative)
{
    // Any nonzero sign byte means positive, as the 7 shows, and degrees become radians: 90 gives
    // half of pi. For 0 degrees the sign makes no difference, since -0 and 0 compare equal.
    EXPECT_FLOAT_EQ(aniAngleRadians({0, 90}), -1.5707963f);
    EXPECT_FLOAT_EQ(aniAngleRadians({1, 90}), 1.5707963f);
    EXPECT_FLOAT_EQ(aniAngleRadians({7, 180}), 3.1415926f);
    EXPECT_EQ(aniAngleRadians({0, 0}), 0.0f);
}

TEST(AniFormat, RejectsMalformedFilesWithTheFileAndFault)
{
    const std::vector<uint8_t> minimal = aniBytes(AniShape{});
    AniFile read;
    std::string error;
    // The unchanged shape must load first; otherwise the cases below could be refused for a fault
    // they share instead of the one they name.
    ASSERT_TRUE(readAni(minimal.data(), minimal.size(), "Kivra.ani", read, error)) << error;

    // The limits are 36 groups, 100 key frames, 10 clips and 128 frames per clip, and these cases
    // go one past each. Hierarchy bytes are checked against the 36 group slots, not against the
    // groups present, so 36 is the first bad number. The last case is 16 bytes of counts, empty
    // name and pivot, then a vertex index count of 65535 with nothing behind it.
    const std::vector<MalformedCase> cases = {
        {"short header", {1, 0}, "shorter than its header"},
        {"37 groups", aniBytes(with([](AniShape& s) { s.groupCount = 37; })), "37 groups, more than the 36"},
        {"101 key frames", aniBytes(with([](AniShape& s) { s.keyFrames = 101; })), "101 key frames, more than the 100"},
        {"11 clips", aniBytes(with([](AniShape& s) { s.clipCount = 11; })), "11 clips, more than the 10"},
        {"129 frames", aniBytes(with([](AniShape& s) { s.frameCount = 129; })), "clip 0: 129 frames, more than the 128"},
        {"frame number 100", aniBytes(with([](AniShape& s) { s.frame = 100; })), "clip 0: frame 0 is key frame 100"},
        {"loop outside the clip", aniBytes(with([](AniShape& s) { s.loopFrame = 1; })),
         "clip 0: loop position 1 is outside its 1 frames"},
        {"hierarchy names a slot past the 36", aniBytes(with([](AniShape& s) { s.hierarchy = {255, 36}; })),
         "hierarchy byte 1 names group 36 but there are only 36 group slots"},
        {"group number 253", aniBytes(with([](AniShape& s) { s.hierarchy = {253}; })), "names group 253"},
        {"chain left open", aniBytes(with([](AniShape& s) {
             s.groupCount = 2;
             // The 254 opens a chain of groups 1 and 0, and the list ends without another marker
             // byte to close it.
             s.hierarchy = {255, 0, 254, 1, 0};
         })),
         "last hierarchy chain is not closed"},
        {"vertex indices past the end", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         "group 0: 65535 vertex indices run past the end"},
    };
    for (const MalformedCase& c : cases) {
        // The same animation and message are reused from case to case, so the reader must replace
        // the old message on each failure for the checks below to pass.
        EXPECT_FALSE(readAni(c.bytes.data(), c.bytes.size(), "Kivra.ani", read, error)) << c.what;
        EXPECT_EQ(error.rfind("Kivra.ani: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
    const std::vector<uint8_t> good = writeAni(smallAnimation());
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(readAni(good.data(), length, "Kivra.ani", read, error)) << "cut at " << length;
}

TEST(AniFormat, ChainsClosedOrEmptyAreAccepted)
{
    AniShape shape;
    shape.groupCount = 3;
    // The chain 2, 1, 0 is closed by the next 254, and the chain 1, 0 by the 255, which takes the
    // single group 0. The last 254 has no numbers after it, and such an empty chain may stand at
    // the end.
    shape.hierarchy = {254, 2, 1, 0, 254, 1, 0, 255, 0, 254};
    const std::vector<uint8_t> bytes = aniBytes(shape);
    AniFile read;
    std::string error;
    EXPECT_TRUE(readAni(bytes.data(), bytes.size(), "Kivra.ani", read, error)) << error;
}

namespace {

// Text for the list reader and what it should give: the pairs hold the name and the flag, in file
// order.
struct MdfCase {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, bool>> entries;
};

} // namespace

TEST(MdfFormat, ReadsLinesFieldsAndFlags)
{
    const std::string longName(40, 'X');
    // A line feed completes an entry; text after the last one is dropped, and a carriage return
    // alone ends nothing. A field counts only once its ^ arrives, so a name without one reads as
    // empty. The flag is set when the fourth field begins with 1, so 123 sets it and 01 does not.
    const std::vector<MdfCase> cases = {
        {"empty file", "", {}},
        {"zone lines", "WILLOW FEN^^^1^\r\nCOPPERVALE^x^y^0^\r\n", {{"WILLOW FEN", true}, {"COPPERVALE", false}}},
        {"no LF at all", "A^\rB^\r", {}},
        {"last line without LF", "A^\r\nB^", {{"A", false}}},
        {"last line with CR only", "A^\r\nB^\r", {{"A", false}}},
        {"CR-ended lines before an LF", "A^\rB^\rC^\r\n", {{"A", false}}},
        {"bare LF line ends", "A^^^1^\nB^\n", {{"A", true}, {"B", false}}},
        {"blank lines stay empty", "\r\nA^\r\n", {{"", false}, {"A", false}}},
        {"no field end", "NAME\r\n", {{"", false}}},
        {"text after the last field end", "A^^^1\r\n", {{"A", false}}},
        {"more than four fields", "A^b^c^1^^1^x\r\n", {{"A", true}}},
        {"field 4 starting with 1", "A^^^123^\r\nB^^^01^\r\n", {{"A", true}, {"B", false}}},
        {"long field cut to 31", longName + "^^^" + longName + "^\r\n", {{std::string(31, 'X'), false}}},
    };
    for (const MdfCase& c : cases) {
        const std::vector<uint8_t> bytes = bytesOf(c.text);
        const std::vector<MdfEntry> entries = readMdf(bytes.data(), bytes.size());
        // Stops the test on a wrong count, since the loop below uses one index for both lists.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.what;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.entries[i].first) << c.what << " entry " << i;
            EXPECT_EQ(entries[i].flagged, c.entries[i].second) << c.what << " entry " << i;
        }
    }
}

TEST(MdfFormat, WriterRoundTripsBothListKinds)
{
    // The third name contains the field separator and a line end. The writer has to drop these
    // characters, leaving ABC, or the name would split into more fields and a fourth entry would
    // appear.
    const std::vector<MdfEntry> zones = {{"TEST ZONE 1", true}, {"SKY RUINS", false}, {"A^B\r\nC", true}};
    const std::vector<uint8_t> zoneBytes = writeMdf(zones, true);
    // 11 characters of name, three separators, the flag 1, its closing ^ and the carriage return
    // make 17. The closing ^ matters, because the reader ignores an unfinished flag field.
    EXPECT_EQ(std::string(zoneBytes.begin(), zoneBytes.begin() + 17), "TEST ZONE 1^^^1^\r");
    const std::vector<MdfEntry> readZones = readMdf(zoneBytes.data(), zoneBytes.size());
    ASSERT_EQ(readZones.size(), 3u);
    EXPECT_EQ(readZones[0].name, "TEST ZONE 1");
    EXPECT_TRUE(readZones[0].flagged);
    EXPECT_FALSE(readZones[1].flagged);
    EXPECT_EQ(readZones[2].name, "ABC");
    EXPECT_TRUE(readZones[2].flagged);

    // Written without the flag field, so the true given for the first entry is lost on purpose.
    // The 35-character name comes back as 31, the longest name the reader returns.
    const std::vector<MdfEntry> characters = {{"KIVRA", true}, {std::string(35, 'Q'), false}};
    const std::vector<uint8_t> characterBytes = writeMdf(characters, false);
    const std::vector<MdfEntry> readCharacters = readMdf(characterBytes.data(), characterBytes.size());
    ASSERT_EQ(readCharacters.size(), 2u);
    EXPECT_EQ(readCharacters[0].name, "KIVRA");
    EXPECT_FALSE(readCharacters[0].flagged); // no flag field in a character list
    EXPECT_EQ(readCharacters[1].name, std::string(31, 'Q'));
}

TEST(MdfFormat, ArbitraryBytesGiveOneEntryPerLineFeed)
{
    // Deterministic noise made of the bytes that matter to the parser.
    const uint8_t alphabet[] = {'A', '1', '^', '\r', '\n', 0, 0xFF};
    // The fixed seed yields the same number sequence with any standard library, so a failing round
    // can be repeated. Lengths run from 0 to 199, which includes empty input.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(random() % 200);
        for (uint8_t& byte : bytes)
            byte = alphabet[random() % sizeof alphabet];
        const std::vector<MdfEntry> entries = readMdf(bytes.data(), bytes.size());
        size_t lineFeeds = 0;
        for (uint8_t byte : bytes)
            lineFeeds += byte == '\n';
        // The zero and 0xFF bytes must not end the input early: if the reader stopped at one, line
        // feeds behind it would be missing from the count.
        ASSERT_EQ(entries.size(), lineFeeds);
        for (const MdfEntry& entry : entries) {
            EXPECT_LE(entry.name.size(), 31u);
            // Separators and line ends must never leak into a name, however they are mixed in the
            // input.
            EXPECT_EQ(entry.name.find_first_of("^\r\n"), std::string::npos);
        }
    }
}
