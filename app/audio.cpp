#include "app/audio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/audio_mix.h"
#include "app/audio_settings.h"
#include "app/frame_pacing.h"
#include "app/sdl.h"
#include "app/settings.h"
#include "assets/file_platform.h"
#include "assets/ogg_vorbis.h"
#include "assets/wav.h"
#include "game/game_frame.h"
#include "app/game_mode.h"
#include "modding/data_file.h"

namespace {

constexpr const char* PART_SUFFIX = ".part";

struct AudioState {
    PcmSound effects[EFFECT_COUNT];
    PcmSound music[MUSIC_COUNT];
    Mixer mixer;
    StepClock clock;
    AudioOut* out = nullptr;
    std::vector<int16_t> block;
    std::vector<int16_t> silence;
    std::string captureFolder;
    std::FILE* capture = nullptr;
    uint64_t capturedFrames = 0;
    bool captureFailed = false;
    bool muted = false;
    // Decodes the music while the window and the data load; joined before
    // the first step mixes.
    std::thread musicLoader;
};

AudioState audio;

// Which effect each event starts, in the order of the event bits.
constexpr SoundEffect EFFECT_OF_EVENT[STEP_EVENT_COUNT] = {
    EFFECT_RING,      EFFECT_SPRING,       EFFECT_JUMP,     EFFECT_LANDING,  EFFECT_PLACE,
    EFFECT_MENU_MOVE, EFFECT_MENU_CONFIRM, EFFECT_PAUSE_ON, EFFECT_PAUSE_OFF,
};

// Sounds are read past the data digest: they change nothing a replay steps
// through, so a replay stays valid over other sounds.
bool loadSound(const char* name, bool ogg, PcmSound& sound)
{
    std::vector<uint8_t> bytes;
    std::string error;
    PcmSound read;
    const bool ok = readDataFileUnnoted(name, bytes, error) &&
                    (ogg ? readOggVorbis(bytes.data(), bytes.size(), name, read, error)
                         : readWav(bytes.data(), bytes.size(), name, read, error));
    if (!ok) {
        std::fprintf(stderr, "%s; it stays silent\n", error.c_str());
        return false;
    }
    if (read.sampleRate == MIX_RATE && read.channels == MIX_CHANNELS)
        sound = std::move(read);
    else
        sound = toMixFormat(read);
    return true;
}

std::string capturePath() { return (std::filesystem::path(audio.captureFolder) / AUDIO_CAPTURE_FILE).generic_string(); }

void captureFault(const std::string& what)
{
    // Reported once: a full disk would otherwise print on every step.
    audio.captureFailed = true;
    std::fprintf(stderr, "zephyro: --capture: %s (%s); no more sound is saved\n", what.c_str(), std::strerror(errno));
}

void writeCapture(const int16_t* samples, uint32_t frames)
{
    if (audio.captureFolder.empty() || audio.captureFailed)
        return;
    if (!audio.capture) {
        audio.capture = std::fopen((capturePath() + PART_SUFFIX).c_str(), "wb");
        const std::vector<uint8_t> header = wavHeader(MIX_RATE, MIX_CHANNELS, 0);
        if (!audio.capture || std::fwrite(header.data(), 1, header.size(), audio.capture) != header.size()) {
            captureFault("cannot write " + capturePath() + PART_SUFFIX);
            return;
        }
    }
    // Little-endian whatever the machine.
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * MIX_CHANNELS * 2);
    for (size_t i = 0; i < static_cast<size_t>(frames) * MIX_CHANNELS; ++i) {
        const uint16_t value = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), audio.capture) != bytes.size()) {
        captureFault("cannot write " + capturePath() + PART_SUFFIX);
        return;
    }
    audio.capturedFrames += frames;
}

void openDevice()
{
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        std::fprintf(stderr, "zephyro: no sound: %s\n", SDL_GetError());
        return;
    }
    audio.out = openAudioOut(static_cast<int>(MIX_RATE));
    if (!audio.out) {
        std::fprintf(stderr, "zephyro: no sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void joinMusicLoader()
{
    if (!audio.musicLoader.joinable())
        return;
    audio.musicLoader.join();
    for (int track = 0; track < MUSIC_COUNT; ++track) {
        if (audio.music[track].frames() > 0)
            audio.mixer.music[track] = &audio.music[track];
    }
}

uint8_t musicOfMode() { return gameMode == MODE_GAME ? MUSIC_LEVEL : MUSIC_TITLE; }

} // namespace

void muteAudio() { audio.muted = true; }

void startAudio(bool withDevice)
{
    const bool mute = audio.muted;
    stopAudio();
    audio.mixer = Mixer{};
    audio.clock = StepClock{};
    const AudioSettings settings = loadAudioSettings();
    Mixer& mixer = audio.mixer;
    mixer.musicGain = mute ? 0 : volumeGain(settings.musicVolume);
    mixer.effectsGain = mute ? 0 : volumeGain(settings.effectsVolume);
    audio.clock.stepsPerSecond = static_cast<uint32_t>(refreshRate > 0 ? refreshRate : FALLBACK_REFRESH_RATE);
    // Headless without a capture nobody listens: nothing to load.
    if (!withDevice && audio.captureFolder.empty())
        return;
    for (int effect = 0; effect < EFFECT_COUNT; ++effect) {
        if (loadSound(SOUND_EFFECT_FILES[effect], false, audio.effects[effect]))
            mixer.effects[effect] = &audio.effects[effect];
    }
    audio.musicLoader = std::thread([] {
        for (int track = 0; track < MUSIC_COUNT; ++track) {
            if (!loadSound(MUSIC_FILES[track], true, audio.music[track]))
                audio.music[track] = PcmSound{};
        }
    });
    if (withDevice && !mute)
        openDevice();
}

void setAudioCapture(const std::string& folder) { audio.captureFolder = folder; }

void stepAudio(StepEvents events)
{
    joinMusicLoader();
    Mixer& mixer = audio.mixer;
    for (int bit = 0; bit < STEP_EVENT_COUNT; ++bit) {
        if (events.has(static_cast<uint16_t>(1u << bit)))
            startEffect(mixer, EFFECT_OF_EVENT[bit]);
    }
    setMusic(mixer, musicOfMode());
    // The level's music waits while the game is paused; the title's never does.
    holdMusic(mixer, gameMode == MODE_GAME && paused != 0);

    const uint32_t frames = samplesForStep(audio.clock);
    // Nobody listens: the voices need not move.
    if (!audio.out && audio.captureFolder.empty())
        return;
    audio.block.resize(static_cast<size_t>(frames) * MIX_CHANNELS);
    mixFrames(mixer, audio.block.data(), frames);
    writeCapture(audio.block.data(), frames);
    if (audio.out) {
        const int bytes = static_cast<int>(audio.block.size() * sizeof(int16_t));
        // An empty queue (at the start, or after the device ran dry) gets a
        // step of silence first, so the device, which takes its own block
        // size at its own moments, finds a step in hand until the next one.
        if (queuedAudioOut(audio.out) == 0) {
            audio.silence.assign(audio.block.size(), 0);
            queueAudioOut(audio.out, audio.silence.data(), bytes);
        }
        // A device that falls behind loses a step rather than let the sound
        // lag more than AUDIO_QUEUE_STEPS behind the picture.
        if (queuedAudioOut(audio.out) + bytes <= AUDIO_QUEUE_STEPS * bytes)
            queueAudioOut(audio.out, audio.block.data(), bytes);
    }
}

bool finishAudioCapture(bool keep)
{
    if (!audio.capture) {
        audio.captureFolder.clear();
        return true;
    }
    const std::string path = capturePath();
    const std::string part = path + PART_SUFFIX;
    bool written = !audio.captureFailed;
    if (written) {
        // The header is written again with the sizes now known.
        const std::vector<uint8_t> header = wavHeader(MIX_RATE, MIX_CHANNELS, audio.capturedFrames);
        written = std::fseek(audio.capture, 0, SEEK_SET) == 0 &&
                  std::fwrite(header.data(), 1, header.size(), audio.capture) == header.size();
    }
    written = std::fclose(audio.capture) == 0 && written;
    audio.capture = nullptr;
    if (keep && !written && !audio.captureFailed)
        std::fprintf(stderr, "zephyro: %s could not be written whole\n", path.c_str());
    if (keep && written && !replaceFile(part, path)) {
        std::fprintf(stderr, "zephyro: cannot rename %s to %s (%s)\n", part.c_str(), path.c_str(),
                     std::strerror(errno));
        written = false;
    }
    if (!keep || !written)
        std::remove(part.c_str());
    audio.captureFolder.clear();
    return !keep || written;
}

void stopAudio()
{
    joinMusicLoader();
    if (audio.out) {
        closeAudioOut(audio.out);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio.out = nullptr;
}

void resetAudio()
{
    stopAudio();
    if (audio.capture) {
        std::fclose(audio.capture);
        std::remove((capturePath() + PART_SUFFIX).c_str());
    }
    audio = AudioState{};
}
