/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples and turns such samples back into a
 * canonical file. Reading goes in two stages: a walk over the chunks that only notes the format
 * fields and where the samples lie, then checks of the noted values, and only then the copy.
 * Because of that split the format chunk may come before or after the data. Writing puts a fixed
 * header in front of the samples, and the header can also be had alone from a frame count.
 */
#include "assets/wav.h"

#include <cstring>

#include "assets/byte_reader.h"
#include "assets/format_error.h"

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr size_t WAV_HEADER_SIZE = 44;

// Compares exactly four bytes, since tags read from a file have no terminating zero.
bool isTag(const char tag[4], const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

struct WavFormat {
    bool found = false;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    uint16_t subFormat = 0;
};

// Marks the format as found only when every needed field was read.
bool readFormat(ByteReader& chunk, uint32_t size, WavFormat& format)
{
    uint32_t byteRate = 0;
    if (size < 16 || !chunk.readU16(format.format) || !chunk.readU16(format.channels) ||
        !chunk.readU32(format.rate) || !chunk.readU32(byteRate) || !chunk.readU16(format.blockAlign) ||
        !chunk.readU16(format.bits))
        return false;
    format.subFormat = format.format;
    if (format.format == FORMAT_EXTENSIBLE) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose
        // first two bytes are the format code.
        uint16_t extra = 0;
        // The skipped 6 bytes are valid bits (2) and channel mask (4), so the sub-format starts at
        // byte 24 of the chunk; its 16-byte GUID ends at 40, hence the size test.
        if (size < 40 || !chunk.readU16(extra) || !chunk.skip(6) || !chunk.readU16(format.subFormat))
            return false;
    }
    format.found = true;
    return true;
}

} // namespace

bool readWav(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error)
{
    ByteReader reader(data, size);
    char riff[4];
    char wave[4];
    uint32_t riffSize = 0;
    if (!reader.readBytes(riff, 4) || !reader.readU32(riffSize) || !reader.readBytes(wave, 4) ||
        !isTag(riff, "RIFF") || !isTag(wave, "WAVE"))
        return formatFailure(error, name, "not a WAV file (no RIFF WAVE header)");

    WavFormat format;
    const uint8_t* pcm = nullptr;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
    uint32_t pcmSize = 0;
    // A chunk is an id, a size and its bytes, padded to an even length.
    while (reader.remaining() >= 8) {
        char id[4];
        uint32_t chunkSize = 0;
        reader.readBytes(id, 4);
        reader.readU32(chunkSize);
        const size_t offset = reader.position();
        if (!reader.has(chunkSize)) {
            // Tools that stream write a data size they never patch; the data
            // then runs to the end of the file.
            if (!isTag(id, "data"))
                return formatFailure(error, name, "a chunk runs past the end of the file");
            // With a stated size of 0xFFFFFFFF and 1000 bytes left, this becomes 1000.
            chunkSize = static_cast<uint32_t>(reader.remaining());
        }
        if (isTag(id, "fmt ")) {
            // A reader of its own keeps the format fields inside their chunk and leaves the outer
            // reader at the chunk's start, which the skip below counts from.
            ByteReader chunk(data + offset, chunkSize);
            if (format.found)
                return formatFailure(error, name, "two format chunks");
            if (!readFormat(chunk, chunkSize, format))
                return formatFailure(error, name, "the format chunk is too short");
        } else if (isTag(id, "data") && pcm == nullptr) {
            // The first data chunk wins; later ones are skipped like unknown chunks.
            pcm = data + offset;
            pcmSize = chunkSize;
        }
        reader.skip(chunkSize);
        if (chunkSize % 2 != 0)
            reader.skip(1);
    }
    if (!format.found)
        return formatFailure(error, name, "no format chunk");
    if (pcm == nullptr)
        return formatFailure(error, name, "no data chunk");
    // Plain files have their format code copied into subFormat, so one test covers both forms.
    if (format.subFormat != FORMAT_PCM || format.bits != 16)
        return formatFailure(error, name, "not 16-bit PCM (format " + std::to_string(format.subFormat) + ", " +
                                              std::to_string(format.bits) + " bits)");
    if (format.channels < 1 || format.channels > SOUND_CHANNELS_MAX)
        return formatFailure(error, name, std::to_string(format.channels) + " channels (1 or 2 are read)");
    if (format.rate < SOUND_RATE_MIN || format.rate > SOUND_RATE_MAX)
        return formatFailure(error, name, "a sample rate of " + std::to_string(format.rate) + " Hz (" +
                                              std::to_string(SOUND_RATE_MIN) + " to " +
                                              std::to_string(SOUND_RATE_MAX) + " are read)");
    // With channels already known to be 1 or 2, this leaves a block of 2 or 4 bytes, so the
    // division below cannot be by zero.
    if (format.blockAlign != format.channels * 2u)
        return formatFailure(error, name, "a block size that does not fit 16-bit samples");
    // Rounds down: 10 bytes of stereo give 2 frames, and the last 2 bytes are dropped.
    const uint64_t frames = pcmSize / format.blockAlign;
    if (frames > SOUND_FRAMES_MAX)
        return formatFailure(error, name, "longer than ten minutes");

    // The caller's sound is first touched here, so a refused file leaves it as it was.
    sound.sampleRate = format.rate;
    sound.channels = format.channels;
    sound.samples.resize(static_cast<size_t>(frames) * format.channels);
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        // Low byte first: FE FF gives 0xFFFE, which is -2 as a signed sample.
        const uint16_t value = static_cast<uint16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
        sound.samples[i] = static_cast<int16_t>(value);
    }
    return true;
}

std::vector<uint8_t> wavHeader(uint32_t sampleRate, uint32_t channels, uint64_t frames)
{
    const uint64_t dataSize = frames * channels * 2;
    // A file past 4 GiB cannot say its size; it says the largest instead.
    const uint32_t data32 = dataSize > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataSize);
    ByteWriter writer;
    writer.writeBytes("RIFF", 4);
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data chunk header,
    // then the samples. The cap above keeps the sum from wrapping past 0xFFFFFFFF.
    writer.writeU32(36 + data32);
    writer.writeBytes("WAVEfmt ", 8);
    writer.writeU32(16);
    writer.writeU16(FORMAT_PCM);
    writer.writeU16(static_cast<uint16_t>(channels));
    writer.writeU32(sampleRate);
    // Bytes per second: 44100 Hz stereo gives 176400.
    writer.writeU32(sampleRate * channels * 2);
    writer.writeU16(static_cast<uint16_t>(channels * 2));
    writer.writeU16(16);
    writer.writeBytes("data", 4);
    writer.writeU32(data32);
    return writer.bytes();
}

std::vector<uint8_t> writeWav(const PcmSound& sound)
{
    std::vector<uint8_t> bytes = wavHeader(sound.sampleRate, sound.channels, sound.frames());
    bytes.reserve(WAV_HEADER_SIZE + sound.samples.size() * 2);
    for (int16_t sample : sound.samples) {
        // Goes through unsigned so that the shift works on plain bits: -2 is written as FE FF, the
        // order readWav expects.
        const uint16_t value = static_cast<uint16_t>(sample);
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}
