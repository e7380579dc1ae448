// Writes the game's default data set into the Data folder given on the
// command line. Every file is drawn or built here, and the output is the same
// bytes on every run.
#include <chrono>
#include <cstdio>
#include <string>

#include "datagen/datagen.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_data <DataDir>\n");
        return 2;
    }
    const std::string dataDir = argv[1];
    const auto start = std::chrono::steady_clock::now();

    struct Piece {
        const char* name;
        bool (*generate)(const std::string&);
    };
    const Piece pieces[] = {
        {"level", generateLevel},         {"menus", generateMenus}, {"character", generateCharacter},
        {"objects", generateObjects},     {"title", generateTitle}, {"sound", generateSounds},
#ifndef ZEPHYRO_NO_MUSIC
        {"music", generateMusic},
#endif
    };
    for (const Piece& piece : pieces) {
        if (!piece.generate(dataDir)) {
            std::fprintf(stderr, "make_data: the %s files could not be written\n", piece.name);
            return 1;
        }
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("make_data: wrote %s in %.3f s\n", dataDir.c_str(), seconds);
    return 0;
}
