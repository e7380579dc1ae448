#include "assets/ogg_vorbis.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "assets/format_error.h"
#include "assets/vorbis_header_check.h"

namespace {

// Every byte the decoder allocates, its set-up and the work space of each
// packet, comes from one buffer of this size, so no header, however forged,
// can make it allocate more (or put a work space on the stack). Real music
// needs a small part of it: about 200 KiB at 48 kHz in stereo.
constexpr size_t DECODER_MEMORY = 16u << 20;

// A decoded value (1.0 at full scale) as a 16-bit sample, rounded to the
// nearest and clipped, as the reference decoder does. Ours rather than the
// decoder's own conversion, whose integer trick overflows on the huge values
// a damaged packet can decode to; a value that is not a number is silence.
int16_t toSample(float value)
{
    const float scaled = value * 32768.0f;
    if (scaled != scaled)
        return 0;
    if (scaled <= -32768.0f)
        return -32768;
    if (scaled >= 32767.0f)
        return 32767;
    return static_cast<int16_t>(std::lrint(scaled));
}

struct DecoderCloser {
    void operator()(stb_vorbis* decoder) const { stb_vorbis_close(decoder); }
};

} // namespace

bool readOggVorbis(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error)
{
    // The decoder counts bytes in int; data files are far smaller.
    if (size == 0 || size > static_cast<size_t>(INT_MAX))
        return formatFailure(error, name, "not an Ogg Vorbis stream");
    VorbisOutline outline;
    std::string fault;
    if (!checkVorbisHeaders(data, size, outline, fault))
        return formatFailure(error, name, fault);
    const std::unique_ptr<char[]> memory(new char[DECODER_MEMORY]);
    stb_vorbis_alloc arena{memory.get(), static_cast<int>(DECODER_MEMORY)};
    int opened = 0;
    const std::unique_ptr<stb_vorbis, DecoderCloser> decoder(
        stb_vorbis_open_memory(data, static_cast<int>(size), &opened, &arena));
    if (!decoder) {
        if (opened == VORBIS_outofmem)
            return formatFailure(error, name, "its set-up needs more memory than music may use");
        if (opened == VORBIS_feature_not_supported)
            return formatFailure(error, name, "uses the old floor type 0, which is not read");
        return formatFailure(error, name, "not an Ogg Vorbis stream");
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
    if (info.channels < 1 || static_cast<uint32_t>(info.channels) > SOUND_CHANNELS_MAX ||
        info.sample_rate < SOUND_RATE_MIN || info.sample_rate > SOUND_RATE_MAX)
        return formatFailure(error, name, "not 1 or 2 channels at 8000 to 192000 Hz");
    const uint32_t channels = static_cast<uint32_t>(info.channels);
    std::vector<int16_t> samples;
    // The length the stream announces, when it is within the limit, saves
    // the growing; a false one only costs a reallocation.
    if (outline.lastGranule > 0 && outline.lastGranule <= SOUND_FRAMES_MAX)
        samples.reserve(static_cast<size_t>(outline.lastGranule) * channels);
    constexpr int CHUNK_FRAMES = 4096;
    float buffer[CHUNK_FRAMES * SOUND_CHANNELS_MAX];
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(decoder.get(), info.channels, buffer,
                                                                 CHUNK_FRAMES * info.channels);
        if (got <= 0)
            break;
        const size_t values = static_cast<size_t>(got) * channels;
        if ((samples.size() + values) / channels > SOUND_FRAMES_MAX)
            return formatFailure(error, name, "longer than ten minutes");
        for (size_t i = 0; i < values; ++i)
            samples.push_back(toSample(buffer[i]));
    }
    // A packet the decoder cannot make sense of ends the sound, as does a cut
    // stream's end; a stream damaged before its first sample is refused.
    const int damage = stb_vorbis_get_error(decoder.get());
    if (samples.empty() && damage != VORBIS__no_error)
        return formatFailure(error, name, "the Vorbis stream is damaged");
    sound.sampleRate = info.sample_rate;
    sound.channels = channels;
    sound.samples = std::move(samples);
    return true;
}
