// Any bytes as an Ogg Vorbis file: the decoder reads or refuses it, and
// a decoded sound keeps the limits.
#include "assets/ogg_vorbis.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PcmSound sound;
    std::string error;
    if (!readOggVorbis(data, size, "fuzz.ogg", sound, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(sound.channels >= 1 && sound.channels <= SOUND_CHANNELS_MAX);
    FUZZ_CHECK(sound.sampleRate >= SOUND_RATE_MIN && sound.sampleRate <= SOUND_RATE_MAX);
    FUZZ_CHECK(sound.samples.size() % sound.channels == 0);
    FUZZ_CHECK(sound.frames() <= SOUND_FRAMES_MAX);
    return 0;
}
