#include "assets/ogg_vorbis.h"

#include <cstring>

#include <vorbis/vorbisfile.h>

#include "assets/format_error.h"

namespace {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t readMemory(void* out, size_t size, size_t count, void* source)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(source);
    if (size == 0)
        return 0;
    const size_t available = (stream.size - stream.position) / size;
    const size_t taken = count < available ? count : available;
    // An empty buffer may have no address at all.
    if (taken == 0)
        return 0;
    std::memcpy(out, stream.data + stream.position, taken * size);
    stream.position += taken * size;
    return taken;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(stream.position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(stream.size);
    else if (whence != SEEK_SET)
        return -1;
    if (offset < -base || offset > static_cast<ogg_int64_t>(stream.size) - base)
        return -1;
    stream.position = static_cast<size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

// 16-bit little-endian signed samples, whatever the machine.
constexpr int WORD_SIZE = 2;
constexpr int SIGNED = 1;
constexpr int LITTLE_ENDIAN_WORDS = 0;

} // namespace

bool readOggVorbis(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error)
{
    MemoryStream stream{data, size, 0};
    const ov_callbacks callbacks = {readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return formatFailure(error, name, "not an Ogg Vorbis stream");
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || static_cast<uint32_t>(info->channels) > SOUND_CHANNELS_MAX ||
        info->rate < static_cast<long>(SOUND_RATE_MIN) || info->rate > static_cast<long>(SOUND_RATE_MAX)) {
        ov_clear(&file);
        return formatFailure(error, name, "not 1 or 2 channels at 8000 to 192000 Hz");
    }
    const uint32_t channels = static_cast<uint32_t>(info->channels);
    const uint32_t rate = static_cast<uint32_t>(info->rate);
    std::vector<int16_t> samples;
    // The length the stream announces, when it is within the limit, saves
    // the growing; a false one only costs a reallocation.
    const ogg_int64_t announced = ov_pcm_total(&file, -1);
    if (announced > 0 && static_cast<uint64_t>(announced) <= SOUND_FRAMES_MAX)
        samples.reserve(static_cast<size_t>(announced) * channels);
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, buffer, sizeof buffer, LITTLE_ENDIAN_WORDS, WORD_SIZE, SIGNED, &section);
        if (got == 0)
            break;
        if (got == OV_HOLE)
            continue;
        if (got < 0) {
            ov_clear(&file);
            return formatFailure(error, name, "the Vorbis stream is damaged");
        }
        const vorbis_info* part = ov_info(&file, section);
        if (part == nullptr || part->channels != info->channels || part->rate != info->rate) {
            ov_clear(&file);
            return formatFailure(error, name, "its parts differ in rate or channels");
        }
        const size_t values = static_cast<size_t>(got) / 2;
        if ((samples.size() + values) / channels > SOUND_FRAMES_MAX) {
            ov_clear(&file);
            return formatFailure(error, name, "longer than ten minutes");
        }
        for (size_t i = 0; i < values; ++i) {
            const uint16_t value = static_cast<uint16_t>(static_cast<uint8_t>(buffer[2 * i]) |
                                                         static_cast<uint8_t>(buffer[2 * i + 1]) << 8);
            samples.push_back(static_cast<int16_t>(value));
        }
    }
    ov_clear(&file);
    // A stream ends on whole frames; a cut one drops its last part-frame.
    samples.resize(samples.size() / channels * channels);
    sound.sampleRate = rate;
    sound.channels = channels;
    sound.samples = std::move(samples);
    return true;
}
