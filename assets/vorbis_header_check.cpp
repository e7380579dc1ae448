#include "assets/vorbis_header_check.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An Ogg page: "OggS", version, flags, granule position (8 bytes), stream
// serial (4), page number (4), checksum (4), segment count, segment sizes.
constexpr size_t PAGE_HEADER = 27;
constexpr uint8_t CONTINUED_FLAG = 0x01;
constexpr uint8_t FIRST_PAGE_FLAG = 0x02;
// Identification, comments, set-up.
constexpr size_t HEADER_PACKETS = 3;
constexpr uint32_t CODEWORD_BITS_MAX = 31;

uint32_t readLe32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Vorbis packs its fields from the lowest bit of each byte up.
struct BitReader {
    const std::vector<uint8_t>& bytes;
    size_t bit = 0;

    bool read(uint32_t count, uint32_t& value)
    {
        if (count > (bytes.size() * 8 - bit))
            return false;
        value = 0;
        for (uint32_t i = 0; i < count; ++i, ++bit)
            value |= static_cast<uint32_t>(bytes[bit / 8] >> (bit % 8) & 1u) << i;
        return true;
    }
};

uint32_t bitsFor(uint32_t value)
{
    uint32_t bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The count of each dimension's values in a lookup table of type 1: the
// largest r with r^dimensions <= entries (the decoder's own rule, in double).
uint64_t lookup1Values(uint32_t entries, uint32_t dimensions)
{
    uint64_t r = static_cast<uint64_t>(std::floor(std::exp(std::log(static_cast<double>(entries)) / dimensions)));
    while (r > 0 && std::pow(static_cast<double>(r), dimensions) > entries)
        --r;
    while (std::pow(static_cast<double>(r + 1), dimensions) <= entries)
        ++r;
    return r;
}

bool checkComments(const std::vector<uint8_t>& packet, std::string& fault)
{
    if (packet.size() > VORBIS_COMMENTS_MAX) {
        fault = "its comments take more than 4 MiB";
        return false;
    }
    // Type 3, "vorbis", the vendor's length and text, the comment count,
    // then each comment's length and text.
    size_t position = 7;
    if (packet.size() < position + 4 || packet[0] != 3 || std::memcmp(&packet[1], "vorbis", 6) != 0) {
        fault = "the comment header is damaged";
        return false;
    }
    const uint32_t vendor = readLe32(&packet[position]);
    position += 4;
    if (vendor > packet.size() - position || packet.size() - position - vendor < 4) {
        fault = "the comment header is damaged";
        return false;
    }
    position += vendor;
    const uint32_t count = readLe32(&packet[position]);
    position += 4;
    if (count > (packet.size() - position) / 4) {
        fault = "the comment header is damaged";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (packet.size() - position < 4) {
            fault = "the comment header is damaged";
            return false;
        }
        const uint32_t length = readLe32(&packet[position]);
        position += 4;
        if (length > packet.size() - position) {
            fault = "the comment header is damaged";
            return false;
        }
        position += length;
    }
    return true;
}

bool checkCodebooks(const std::vector<uint8_t>& packet, std::string& fault)
{
    fault = "the set-up header is damaged";
    if (packet.size() < 7 || packet[0] != 5 || std::memcmp(&packet[1], "vorbis", 6) != 0)
        return false;
    BitReader bits{packet, 7 * 8};
    uint32_t codebooks = 0;
    if (!bits.read(8, codebooks))
        return false;
    for (uint32_t book = 0; book <= codebooks; ++book) {
        uint32_t sync = 0;
        uint32_t dimensions = 0;
        uint32_t entries = 0;
        uint32_t ordered = 0;
        if (!bits.read(24, sync) || sync != 0x564342 || !bits.read(16, dimensions) || !bits.read(24, entries) ||
            !bits.read(1, ordered))
            return false;
        // Codeword lengths (stored less one): the decoder makes the mask of
        // a codeword as an int, which a 31-bit one overflows; real encoders
        // stay far below.
        bool tooLong = false;
        if (ordered) {
            uint32_t length = 0;
            if (!bits.read(5, length))
                return false;
            ++length;
            for (uint32_t entry = 0; entry < entries; ++length) {
                uint32_t run = 0;
                if (length > 32 || !bits.read(bitsFor(entries - entry), run) || run > entries - entry)
                    return false;
                tooLong = tooLong || (run > 0 && length >= CODEWORD_BITS_MAX);
                entry += run;
            }
        } else {
            uint32_t sparse = 0;
            if (!bits.read(1, sparse))
                return false;
            for (uint32_t entry = 0; entry < entries; ++entry) {
                uint32_t present = 1;
                uint32_t length = 0;
                if ((sparse && !bits.read(1, present)) || (present && !bits.read(5, length)))
                    return false;
                tooLong = tooLong || (present && length + 1 >= CODEWORD_BITS_MAX);
            }
        }
        if (tooLong) {
            fault = "a codebook of the set-up header has codewords of 31 bits or more";
            return false;
        }
        uint32_t lookup = 0;
        if (!bits.read(4, lookup) || lookup > 2)
            return false;
        if (lookup == 0)
            continue;
        uint32_t ignored = 0;
        uint32_t valueBits = 0;
        if (!bits.read(32, ignored) || !bits.read(32, ignored) || !bits.read(4, valueBits) || !bits.read(1, ignored))
            return false;
        if (dimensions == 0)
            return false;
        // The decoder expands either type into entries x dimensions floats.
        const uint64_t expanded = static_cast<uint64_t>(entries) * dimensions;
        if (expanded > VORBIS_LOOKUP_VALUES_MAX) {
            fault = "a codebook of the set-up header is larger than music may use";
            return false;
        }
        const uint64_t values = lookup == 1 ? lookup1Values(entries, dimensions) : expanded;
        // The decoder finds a type 1 table's size by converting powers of a
        // value near it to int: any power past an int is undefined, and its
        // count could then differ from ours.
        if (lookup == 1 && std::pow(static_cast<double>(values + 2), dimensions) >= 2147483648.0) {
            fault = "a codebook of the set-up header has a lookup table the decoder cannot size";
            return false;
        }
        if (values * (valueBits + 1) > packet.size() * 8 - bits.bit)
            return false;
        bits.bit += static_cast<size_t>(values * (valueBits + 1));
    }
    fault.clear();
    return true;
}

} // namespace

bool checkVorbisHeaders(const uint8_t* data, size_t size, VorbisOutline& outline, std::string& fault)
{
    std::vector<uint8_t> packets[HEADER_PACKETS];
    size_t packet = 0;
    bool open = false; // whether the packet goes on into the next page
    size_t position = 0;
    uint32_t serial = 0;
    bool first = true;
    while (size - position >= PAGE_HEADER && std::memcmp(data + position, "OggS", 4) == 0) {
        const uint8_t* page = data + position;
        const size_t segments = page[26];
        if (size - position - PAGE_HEADER < segments)
            break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[PAGE_HEADER + i];
        if (size - position - PAGE_HEADER - segments < body)
            break;
        const uint32_t pageSerial = readLe32(page + 14);
        if (first) {
            serial = pageSerial;
            first = false;
        } else if (pageSerial != serial || (page[5] & FIRST_PAGE_FLAG) != 0) {
            fault = "holds more than one Ogg stream (chained or interleaved), which is not read";
            return false;
        }
        // The headers as the decoder reads them: a page goes on with the
        // packet the page before left open, and says so.
        if (packet < HEADER_PACKETS && ((page[5] & CONTINUED_FLAG) != 0) != open) {
            fault = "its header pages are damaged";
            return false;
        }
        const uint8_t* bytes = page + PAGE_HEADER + segments;
        for (size_t i = 0; i < segments && packet < HEADER_PACKETS; ++i) {
            const size_t length = page[PAGE_HEADER + i];
            packets[packet].insert(packets[packet].end(), bytes, bytes + length);
            bytes += length;
            open = length == 255;
            if (!open)
                ++packet;
        }
        outline.lastGranule = static_cast<uint64_t>(readLe32(page + 6)) | static_cast<uint64_t>(readLe32(page + 10)) << 32;
        position += PAGE_HEADER + segments + body;
    }
    // The decoder needs all three, whole, before any sound; the first names
    // the codec (an Opus or Theora stream is no damaged Vorbis one).
    const std::vector<uint8_t>& identification = packets[0];
    if (packet < HEADER_PACKETS || identification.size() < 7 || identification[0] != 1 ||
        std::memcmp(&identification[1], "vorbis", 6) != 0) {
        fault = "not an Ogg Vorbis stream";
        return false;
    }
    return checkComments(packets[1], fault) && checkCodebooks(packets[2], fault);
}
