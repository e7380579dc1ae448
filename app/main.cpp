/*
 * Ends in a usage error, a printed text, or a run whose result is the exit status. Timing and mute
 * are switched on before the run, because the call without arguments carries no options to it.
 */
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/audio.h"
#include "app/controls.h"
#include "app/options.h"
#include "app/startup_timing.h"

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zephyro: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // Help wins over version, and version over the default controls, when several are given.
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    // Names only: SDL's key names need no video.
    if (options.defaultControls) {
        std::fputs(defaultControlsText().c_str(), stdout);
        return 0;
    }
    if (options.timing)
        enableStartupTiming();
    if (options.mute)
        muteAudio();
    if (!hasRunOptions(options))
        return runApplication();
    return runApplication(options);
}
