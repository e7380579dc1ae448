/*
 * Little-endian decoding from a borrowed buffer and the matching encoding into a growing vector.
 * The reads test the remaining length before they touch the output or the cursor, so a failed one
 * changes neither. Floats pass through the 32-bit integer routines as raw bits.
 */
#include "assets/byte_reader.h"

#include <cstring>

bool ByteReader::readU8(uint8_t& out)
{
    if (!has(1))
        return false;
    out = data_[pos_++];
    return true;
}

bool ByteReader::readU16(uint16_t& out)
{
    if (!has(2))
        return false;
    // Built from single bytes, so 34 12 gives 0x1234 whatever the host's byte order or the
    // alignment of the data.
    out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool ByteReader::readU32(uint32_t& out)
{
    if (!has(4))
        return false;
    // Widened before shifting: a top byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    out = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
          (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
}

bool ByteReader::readF32(float& out)
{
    uint32_t bits = 0;
    if (!readU32(bits))
        return false;
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool ByteReader::readBytes(void* out, size_t count)
{
    if (!has(count))
        return false;
    // memcpy must not be given a null pointer even for zero bytes.
    if (count > 0)
        std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
}

bool ByteReader::skip(size_t count)
{
    if (!has(count))
        return false;
    pos_ += count;
    return true;
}

void ByteWriter::writeU8(uint8_t value) { bytes_.push_back(value); }

void ByteWriter::writeU16(uint16_t value)
{
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::writeU32(uint32_t value)
{
    // Low byte first: 0x11223344 is stored as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::writeF32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(bits);
}

void ByteWriter::writeBytes(const void* data, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}
