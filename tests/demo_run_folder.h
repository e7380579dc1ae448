// For tests that run the whole application in the test process, as a fresh
// process would: a scratch run folder with the build's data, entered and left
// again, and the trace the run wrote, read back.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/settings.h"
#include "tests/game_reset.h"
#include "tests/test_platform.h"

// Makes the folder `name` + this process's id in the temporary folder afresh,
// with the build's Data/ (a link, a copy on Windows) and a settings.ini asking for the
// smallest window (it draws faster; the window's size plays no part in the
// simulation); enters it without a display, and puts every global back to
// its start value, whatever tests ran before in this process. Returns the
// folder; leaveRunFolder goes back.
inline std::filesystem::path enterScratchRunFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    removeEnvironmentVariable("DISPLAY");
    removeEnvironmentVariable("WAYLAND_DISPLAY");
    const fs::path folder = fs::temp_directory_path() / (name + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    shareFolder(fs::path(ZEPHYRO_RUN_DIR) / "Data", folder / "Data");
    std::ofstream(folder / "settings.ini") << "[Window]\nWindowScale=1\n";
    fs::current_path(folder);
    resetWholeGame();
    resetSettings();
    resetAppState();
    return folder;
}

// Back to `home` (the folder before enterScratchRunFolder), the scratch
// folder removed.
inline void leaveRunFolder(const std::filesystem::path& home, const std::filesystem::path& folder)
{
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
}

// The whole file, "" when it cannot be read.
inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of a trace below its header line, each as its comma-separated
// cells.
inline std::vector<std::vector<std::string>> traceRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}
