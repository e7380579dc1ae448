/*
 * Writes values with ByteWriter and reads them back with ByteReader, checking the byte order and
 * that a read past the end fails.
 */
#include <gtest/gtest.h>

#include "assets/byte_reader.h"

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd)
{
    ByteWriter writer;
    writer.writeU8(0xAB);
    writer.writeU16(0x1234);
    writer.writeU32(0xDEADBEEF);
    writer.writeF32(-2.5f);
    const std::vector<uint8_t>& bytes = writer.bytes();
    // 1 + 2 + 4 + 4 bytes, with no padding between the values.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);

    ByteReader reader(bytes.data(), bytes.size());
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    float f32 = 0.0f;
    ASSERT_TRUE(reader.readU8(u8));
    ASSERT_TRUE(reader.readU16(u16));
    ASSERT_TRUE(reader.readU32(u32));
    ASSERT_TRUE(reader.readF32(f32));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(f32, -2.5f);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_FALSE(reader.readU8(u8));
}

TEST(ByteReader, AShortReadLeavesTheCursorInPlace)
{
    const uint8_t bytes[3] = {1, 2, 3};
    ByteReader reader(bytes, sizeof bytes);
    uint32_t value = 7;
    EXPECT_FALSE(reader.readU32(value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(reader.position(), 0u);
    // The refused skip must not move the cursor either, or the skip of exactly 3 after it would
    // fail.
    EXPECT_FALSE(reader.skip(4));
    EXPECT_TRUE(reader.skip(3));
    EXPECT_FALSE(reader.has(1));
}
