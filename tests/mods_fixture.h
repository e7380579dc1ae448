// A temporary working directory for the mods tests: each test gets an empty
// folder as its working directory (the mods folder is found relative to it)
// and the previous one back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "modding/mods.h"

class ModsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDirectory = std::filesystem::current_path();
        // A fresh folder of its own: the first free numbered name.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::filesystem::path folder;
        for (unsigned n = 0;; n++) {
            folder = base / ("zephyro-mods-" + std::to_string(n) + "-" + std::to_string(std::rand()));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error))
                break;
            ASSERT_LT(n, 1000u) << "no free folder under " << base << ": " << error.message();
        }
        std::filesystem::current_path(folder);
        root = std::filesystem::current_path();
        resetMods();
        resetSettings();
        modsBasePath[0] = '\0';
        skipStartMenuSetting = false;
        skipStartMenu = false;
    }

    void TearDown() override
    {
        std::filesystem::current_path(savedDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        resetMods();
        resetSettings();
    }

    // Writes `text` to `path` below the working directory, making its folders.
    static void writeFile(const std::string& path, const std::string& text)
    {
        const std::filesystem::path file(path);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The absolute path of `path` below the working directory, as the mods
    // code spells it.
    std::string absolute(const std::string& path) const { return (root / path).generic_string(); }

    std::filesystem::path savedDirectory;
    std::filesystem::path root;
};
