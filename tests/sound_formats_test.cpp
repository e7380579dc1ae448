// The sound formats: WAV read and written, the shipped music decoded, and
// every malformed file refused with its fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/ogg_vorbis.h"
#include "assets/sound_files.h"
#include "assets/wav.h"

namespace {

// Feeds byte vectors to readWav and readOggVorbis and checks either the decoded PcmSound or the
// exact complaint. WAV input is mostly built in memory: stereoRamp supplies the samples, writeWav
// turns them into a file, and putU16 and putU32 overwrite header fields at fixed offsets to bend
// that good file into each variant. Ogg input is read from disk and used as it is, cut short, or
// altered at offsets worked out from its own page headers. The tests share no changing state, so
// they can run in any order, but they need the music and effect files under RUN_DIR.
const std::string RUN_DIR = ZEPHYRO_RUN_DIR;

// Stores the value low byte first, the order RIFF fields use, whatever the host's byte order. at()
// throws if the field lies outside the vector, so a wrong offset fails the test instead of
// corrupting memory.
void putU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Low byte first as well: byte i takes bits 8*i to 8*i+7, so 1000 (0x3E8) is stored as E8 03 00
// 00.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

PcmSound stereoRamp()
{
    PcmSound sound;
    sound.sampleRate = 44100;
    sound.channels = 2;
    // Eight interleaved values make four stereo frames. Both 16-bit extremes and small negatives
    // are among them, so a slip in sign or byte order changes the result.
    sound.samples = {0, -1, 32767, -32768, 1234, -4321, 7, 8};
    return sound;
}

TEST(Wav, WhatIsWrittenReadsBackTheSameAndHasTheCanonicalHeader)
{
    const std::vector<uint8_t> bytes = writeWav(stereoRamp());
    // A 44-byte header plus 8 samples of 2 bytes. This has to be an ASSERT, because the slices
    // below would run past the end of a shorter vector.
    ASSERT_EQ(bytes.size(), 44u + 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    PcmSound read;
    std::string error;
    ASSERT_TRUE(readWav(bytes.data(), bytes.size(), "ramp.wav", read, error)) << error;
    EXPECT_EQ(read.sampleRate, 44100u);
    EXPECT_EQ(read.channels, 2u);
    EXPECT_EQ(read.samples, stereoRamp().samples);
    EXPECT_EQ(read.frames(), 4u);
}

TEST(Wav, ChunksInAnyOrderExtensibleFormatsAndAnOpenEndedDataChunkRead)
{
    // A LIST chunk of odd length (padded) before the format, as editors write.
    std::vector<uint8_t> bytes = writeWav(stereoRamp());
    // The length field says 3, but the chunk takes 8 + 3 + 1 = 12 bytes: RIFF pads odd chunks to
    // an even offset, and the pad byte is not counted in the length. A reader that skips only 3
    // bytes would look for the next chunk one byte early.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just behind the RIFF header, so the format chunk moves from 12 to 24. The RIFF
    // size at offset 4 is left as it was, so the read must succeed although that size is now 12
    // too small.
    bytes.insert(bytes.begin() + 12, list.begin(), list.end());
    PcmSound read;
    std::string error;
    ASSERT_TRUE(readWav(bytes.data(), bytes.size(), "list.wav", read, error)) << error;
    EXPECT_EQ(read.samples, stereoRamp().samples);

    // A data size a streaming tool never patched: the data runs to the end.
    bytes = writeWav(stereoRamp());
    putU32(bytes, 40, 0xFFFFFFFFu);
    ASSERT_TRUE(readWav(bytes.data(), bytes.size(), "open.wav", read, error)) << error;
    EXPECT_EQ(read.samples, stereoRamp().samples);

    // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
    const std::vector<uint8_t> plain = writeWav(stereoRamp());
    // Keeps the RIFF header and the format chunk's name and length (20 bytes). The longer format
    // body and then the data chunk, taken from offset 36 of the plain file, are appended behind
    // them.
    bytes.assign(plain.begin(), plain.begin() + 20);
    const uint8_t format[40] = {0xFE, 0xFF, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                22, 0, 16, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA,
                                0, 0x38, 0x9B, 0x71};
    bytes.insert(bytes.end(), format, format + 40);
    bytes.insert(bytes.end(), plain.begin() + 36, plain.end());
    // The length kept from the plain file still describes the shorter body. Without this the
    // reader would look for the next chunk inside the 40 bytes just inserted.
    putU32(bytes, 16, 40);
    ASSERT_TRUE(readWav(bytes.data(), bytes.size(), "extensible.wav", read, error)) << error;
    EXPECT_EQ(read.samples, stereoRamp().samples);
}

TEST(Wav, EveryMalformedFileIsRefusedWithItsFault)
{
    const std::vector<uint8_t> good = writeWav(stereoRamp());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* fault;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a WAV file"});
    // The first 12 bytes are a complete RIFF/WAVE header with no chunk after it, so the fault is
    // the missing format chunk and not the file type.
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), "no format chunk"});
    {
        std::vector<uint8_t> bytes = good;
        bytes[8] = 'X';
        cases.push_back({"not WAVE", bytes, "not a WAV file"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU16(bytes, 34, 8);
        cases.push_back({"8-bit", bytes, "not 16-bit PCM"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU16(bytes, 20, 3);
        cases.push_back({"float", bytes, "not 16-bit PCM"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU16(bytes, 22, 3);
        // The block size follows the channel count (3 channels of 2 bytes make 6), which leaves
        // the channel count as the only thing to object to.
        putU16(bytes, 32, 6);
        cases.push_back({"three channels", bytes, "3 channels"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // The block size stays at 4 here, yet the expected fault is the channel count, so that is
        // what the reader has to name.
        putU16(bytes, 22, 0);
        cases.push_back({"no channels", bytes, "0 channels"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU32(bytes, 24, 0);
        cases.push_back({"rate 0", bytes, "a sample rate of 0 Hz"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU32(bytes, 24, 1000000);
        cases.push_back({"rate too high", bytes, "a sample rate of 1000000 Hz"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // Two channels of 16 bits need blocks of 4 bytes, so 3 contradicts the other fields.
        putU16(bytes, 32, 3);
        cases.push_back({"block size", bytes, "block size"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // The whole file is only 60 bytes, so a chunk of 1000 cannot fit.
        putU32(bytes, 16, 1000);
        cases.push_back({"format chunk past the end", bytes, "past the end"});
    }
    {
        std::vector<uint8_t> bytes = good;
        putU32(bytes, 16, 8);
        cases.push_back({"short format chunk", bytes, "too short"});
    }
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 36);
        // The RIFF size counts what follows its own field: 36 bytes less the first 8 is 28. The
        // cut file thus agrees with its header and lacks only the data chunk.
        putU32(bytes, 4, 28);
        cases.push_back({"no data chunk", bytes, "no data chunk"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // Bytes 12 to 35 are the complete format chunk, appended here behind the samples. The
        // reader therefore has to look beyond the data chunk to notice the second one.
        bytes.insert(bytes.end(), good.begin() + 12, good.begin() + 36);
        cases.push_back({"two format chunks", bytes, "two format chunks"});
    }
    for (const Case& test : cases) {
        PcmSound read;
        std::string error;
        EXPECT_FALSE(readWav(test.bytes.data(), test.bytes.size(), "bad.wav", read, error)) << test.what;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the name passed in.
        EXPECT_EQ(error.rfind("bad.wav: ", 0), 0u) << test.what << ": " << error;
        EXPECT_NE(error.find(test.fault), std::string::npos) << test.what << ": " << error;
    }
}

TEST(OggVorbis, TheShippedMusicDecodesAsLoopsOfAtLeastThirtySecondsOfStereo)
{
    for (const char* name : MUSIC_FILES) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(readFileBytes(RUN_DIR + "/" + name, bytes, error)) << error;
        PcmSound sound;
        ASSERT_TRUE(readOggVorbis(bytes.data(), bytes.size(), name, sound, error)) << error;
        EXPECT_EQ(sound.sampleRate, 48000u) << name;
        EXPECT_EQ(sound.channels, 2u) << name;
        // 30 seconds at 48000 Hz is 1,440,000 frames; a frame holds one sample for each channel,
        // so the length does not depend on the channel count.
        EXPECT_GE(sound.frames(), 30u * 48000u) << name;
        // Not silence: the loudest sample is well up.
        int peak = 0;
        for (int16_t sample : sound.samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 8000) << name;
    }
}

TEST(OggVorbis, DamagedAndForeignStreamsAreRefused)
{
    std::vector<uint8_t> music;
    std::string error;
    ASSERT_TRUE(readFileBytes(RUN_DIR + "/" + MUSIC_FILES[0], music, error)) << error;
    const std::vector<uint8_t> wav = writeWav(stereoRamp());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Starts the data 4000 bytes in, behind the stream's opening page. The music file must be
    // longer than that for the iterator to be valid.
    std::vector<uint8_t> noHeaders(music.begin() + 4000, music.end());
    const Case cases[] = {
        {"empty", {}},
        {"a WAV file", wav},
        {"the first page only", std::vector<uint8_t>(music.begin(), music.begin() + 58)},
        {"no header pages", noHeaders},
        {"another codec's stream", [&] {
             // The identification packet of the first page, renamed.
             std::vector<uint8_t> other = music;
             // A page header is 27 bytes, its byte 26 counts the segment table entries that
             // follow, and the packet comes next. Skipping the packet's type byte (+ 1) lands on
             // the first letter of "vorbis"; with one segment that is offset 29.
             other.at(27 + other.at(26) + 1) = 'X';
             return other;
         }()},
    };
    for (const Case& test : cases) {
        PcmSound sound;
        EXPECT_FALSE(readOggVorbis(test.bytes.data(), test.bytes.size(), "bad.ogg", sound, error)) << test.what;
        EXPECT_EQ(error, "bad.ogg: not an Ogg Vorbis stream") << test.what;
    }
    // Cut in the middle: what is there decodes, never more than the whole.
    std::vector<uint8_t> half(music.begin(), music.begin() + static_cast<long>(music.size() / 2));
    PcmSound whole;
    PcmSound part;
    ASSERT_TRUE(readOggVorbis(music.data(), music.size(), "whole.ogg", whole, error)) << error;
    // Refusing the cut file is accepted as well; only a successful read has a length to compare.
    if (readOggVorbis(half.data(), half.size(), "half.ogg", part, error)) {
        EXPECT_LT(part.frames(), whole.frames());
    }
}

// One logical stream only: the decoder would read a second stream's packets
// as the first one's, so a chained file (the piece twice) or one with a
// page of another stream is refused, naming why.
TEST(OggVorbis, FilesOfMoreThanOneStreamAreRefused)
{
    std::vector<uint8_t> music;
    std::string error;
    ASSERT_TRUE(readFileBytes(RUN_DIR + "/" + MUSIC_FILES[0], music, error)) << error;
    std::vector<uint8_t> chained = music;
    // Both copies carry the same serial number, so comparing serials alone could not reveal the
    // second stream.
    chained.insert(chained.end(), music.begin(), music.end());
    // The third page's serial number (bytes 14 to 17 of a page).
    std::vector<uint8_t> interleaved = music;
    size_t page = 0;
    // Steps over two whole pages, each 27 header bytes, the segment table and the body, so that
    // page ends at the start of the third. The right side is worked out completely before page
    // changes, so both reads of the table use the current page.
    for (int i = 0; i < 2; ++i)
        page += 27 + music.at(page + 26) + [&] {
            // The body length is stored nowhere as one number; it is the sum of the table's
            // entries, each at most 255.
            size_t body = 0;
            for (size_t s = 0; s < music.at(page + 26); ++s)
                body += music.at(page + 27 + s);
            return body;
        }();
    // Every Ogg page begins with these four letters, so this proves that the walk above landed on
    // a page boundary before a byte is changed.
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&music.at(page)), 4), "OggS");
    // Flipping one bit always gives a different serial number, whatever the file's own is.
    interleaved.at(page + 14) ^= 1;
    for (const std::vector<uint8_t>* bytes : {&chained, &interleaved}) {
        PcmSound sound;
        EXPECT_FALSE(readOggVorbis(bytes->data(), bytes->size(), "two.ogg", sound, error));
        EXPECT_EQ(error, "two.ogg: holds more than one Ogg stream (chained or interleaved), which is not read");
        // A refused file must leave no samples behind that a caller could play by mistake.
        EXPECT_TRUE(sound.samples.empty());
    }
}

// Headers whose counts or sizes the decoder would trust past its memory (each
// of these made it read or write out of bounds, or overflow an int) are
// refused before it sees them.
TEST(OggVorbis, ForgedHeadersAreRefusedBeforeTheDecoderTrustsThem)
{
    struct Case {
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"comment-count-past-memory.ogg", "the comment header is damaged"},
        {"comment-count-wrapping-size.ogg", "the comment header is damaged"},
        {"codebook-lookup-wrapping-size.ogg", "a codebook of the set-up header is larger than music may use"},
        {"codebook-lookup-power-past-int.ogg",
         "a codebook of the set-up header has a lookup table the decoder cannot size"},
        {"codeword-of-31-bits.ogg", "a codebook of the set-up header has codewords of 31 bits or more"},
    };
    const std::string folder = std::string(ZEPHYRO_SOURCE_DIR) + "/tests/fuzz/regressions/ogg/";
    for (const Case& test : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(readFileBytes(folder + test.file, bytes, error)) << error;
        PcmSound sound;
        EXPECT_FALSE(readOggVorbis(bytes.data(), bytes.size(), "forged.ogg", sound, error)) << test.file;
        // The whole message is compared, so a file that is refused by some other check fails the
        // test too.
        EXPECT_EQ(error, std::string("forged.ogg: ") + test.fault) << test.file;
    }

    // The shipped music with its comment count raised past what its comment
    // packet holds (the decoder checks no page's checksum, nor do we).
    std::vector<uint8_t> music;
    std::string error;
    ASSERT_TRUE(readFileBytes(RUN_DIR + "/" + MUSIC_FILES[0], music, error)) << error;
    // The first page's size, taking its segment table to have a single entry: that entry, at byte
    // 27, is then the body length, and the table adds one byte to the 27 of the header.
    const size_t second = 27 + music.at(26) + music.at(27);
    const size_t comments = second + 27 + music.at(second + 26);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&music.at(comments + 1)), 6), "vorbis");
    // The vendor text's length is a 32-bit field after the type byte and "vorbis" (1 + 6 = 7).
    // Only its low two bytes are read, which is enough for a text below 65536 bytes.
    const size_t vendor = music.at(comments + 7) | music.at(comments + 8) << 8;
    // The comment count follows the vendor text: 7 bytes, 4 for the length, then the text.
    // 0x01000000 is 16,777,216 comments, and since each needs at least a 4-byte length, the packet
    // cannot hold them.
    putU32(music, comments + 11 + vendor, 0x01000000);
    PcmSound sound;
    EXPECT_FALSE(readOggVorbis(music.data(), music.size(), "count.ogg", sound, error));
    EXPECT_EQ(error, "count.ogg: the comment header is damaged");
}

TEST(SoundFiles, TheGeneratedEffectsAreShortMonoWavAtTheMixRate)
{
    for (const char* name : SOUND_EFFECT_FILES) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(readFileBytes(RUN_DIR + "/" + name, bytes, error)) << error;
        PcmSound sound;
        ASSERT_TRUE(readWav(bytes.data(), bytes.size(), name, sound, error)) << error;
        EXPECT_EQ(sound.sampleRate, 48000u) << name;
        EXPECT_EQ(sound.channels, 1u) << name;
        // 48000 / 50 is 960 frames, or 20 ms; together with the next check, an effect must last
        // longer than that and less than one second.
        EXPECT_GT(sound.frames(), 48000u / 50) << name;
        EXPECT_LT(sound.frames(), 48000u) << name;
        int peak = 0;
        for (int16_t sample : sound.samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 4000) << name;
        // Faded out: no click at the end.
        EXPECT_LT(std::abs(static_cast<int>(sound.samples.back())), 300) << name;
    }
}

} // namespace
