// audio.ini: the two volumes, and a line-numbered message for every line
// that cannot be used, which then changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio_settings.h"

namespace {

// Runs a table of whole file texts through parseAudioSettings and checks three results for each:
// both volumes and the complete list of messages. The checks are EXPECTs, so one failing case does
// not hide the later ones.
TEST(AudioSettings, VolumesAreReadAndEveryUnusableLineIsNamed)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t music;
        int32_t effects;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"empty", "", DEFAULT_MUSIC_VOLUME, DEFAULT_EFFECTS_VOLUME, {}},
        {"both, with comments, spaces and CR LF", "; mine\r\n[Audio]\r\n MusicVolume = 0\r\n# quiet\r\nEffectsVolume=100\r\n",
         0, 100, {}},
        {"a byte order mark", "\xEF\xBB\xBF[Audio]\nMusicVolume=35\n", 35, DEFAULT_EFFECTS_VOLUME, {}},
        {"out of range, not a number, empty", "[Audio]\nMusicVolume=101\nEffectsVolume=-1\nMusicVolume=4x\nEffectsVolume=\n",
         DEFAULT_MUSIC_VOLUME, DEFAULT_EFFECTS_VOLUME,
         {"audio.ini:2: MusicVolume must be a whole number from 0 to 100, not \"101\"; it is ignored",
          "audio.ini:3: EffectsVolume must be a whole number from 0 to 100, not \"-1\"; it is ignored",
          "audio.ini:4: MusicVolume must be a whole number from 0 to 100, not \"4x\"; it is ignored",
          "audio.ini:5: EffectsVolume must be a whole number from 0 to 100, not \"\"; it is ignored"}},
        {"the first line of a key counts", "[Audio]\nMusicVolume=10\nMusicVolume=20\n", 10, DEFAULT_EFFECTS_VOLUME,
         {"audio.ini:3: MusicVolume is already set on line 2; this line is ignored"}},
        {"unknown keys, sections and lines", "MusicVolume=5\n[Audio]\nVolume=3\nloud\n[Video]\nEffectsVolume=1\n[Audio\n",
         DEFAULT_MUSIC_VOLUME, DEFAULT_EFFECTS_VOLUME,
         {"audio.ini:1: a line before [Audio]; it is ignored",
          "audio.ini:3: unknown key Volume (MusicVolume or EffectsVolume); it is ignored",
          "audio.ini:4: not a Key=value line; it is ignored",
          "audio.ini:5: unknown section [Video]; its lines are ignored",
          "audio.ini:7: a section header without its closing ]; it is ignored"}},
        {"letter case counts, as in settings.ini", "[audio]\nmusicvolume=1\n", DEFAULT_MUSIC_VOLUME,
         DEFAULT_EFFECTS_VOLUME, {"audio.ini:1: unknown section [audio]; its lines are ignored"}},
    };
    for (const Case& test : cases) {
        // Fresh for each case: the rows that expect the DEFAULT_ values rely on no volume being
        // left over from the row before.
        AudioSettings settings;
        const std::vector<std::string> messages = parseAudioSettings(test.text, "audio.ini", settings);
        EXPECT_EQ(settings.musicVolume, test.music) << test.what;
        EXPECT_EQ(settings.effectsVolume, test.effects) << test.what;
        // Compares the whole list, so an extra, missing or reordered message fails too, and an
        // empty list demands that nothing is reported.
        EXPECT_EQ(messages, test.messages) << test.what;
    }
}

} // namespace
