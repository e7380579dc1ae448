// Any bytes as a WAV file: a read sound keeps the limits, and writing it
// back and reading again gives the same samples.
#include "assets/wav.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PcmSound sound;
    std::string error;
    if (!readWav(data, size, "fuzz.wav", sound, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(sound.channels >= 1 && sound.channels <= SOUND_CHANNELS_MAX);
    FUZZ_CHECK(sound.sampleRate >= SOUND_RATE_MIN && sound.sampleRate <= SOUND_RATE_MAX);
    FUZZ_CHECK(sound.samples.size() % sound.channels == 0);
    FUZZ_CHECK(sound.samples.size() * 2 <= size);
    const std::vector<uint8_t> written = writeWav(sound);
    PcmSound again;
    FUZZ_CHECK(readWav(written.data(), written.size(), "again.wav", again, error));
    FUZZ_CHECK(again.samples == sound.samples && again.channels == sound.channels &&
               again.sampleRate == sound.sampleRate);
    return 0;
}
