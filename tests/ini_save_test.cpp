// IniDocument::save never leaves a cut-short file: a write that fails part
// way keeps the old file as it was and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/ini.h"

namespace {

namespace fs = std::filesystem;

const char* const OLD_FILE = "\n[Window]\nWindowScale=3\nScreenWidth=400\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class IniSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zephyro_ini_save_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = folder / "settings.ini";
        temporary = folder / "settings.ini.tmp";
        document.setInt("Window", "WindowScale", 2);
        document.setBool("Game", "SkipStartMenu", true);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path target;
    fs::path temporary;
    IniDocument document;
};

TEST_F(IniSave, ReplacesTheOldFileWholeAndLeavesNoTemporaryFile)
{
    std::ofstream(target, std::ios::binary) << OLD_FILE << "; a long tail the new file must not keep\n";
    document.save(target.c_str());
    EXPECT_EQ(readFile(target), "\n[Window]\nWindowScale=2\n\n[Game]\nSkipStartMenu=true\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

struct FailureCase {
    const char* what;
    void (*arrange)(const fs::path& target, const fs::path& temporary);
};

const FailureCase FAILURES[] = {
    {"the disk fills up during the write",
     [](const fs::path&, const fs::path& temporary) { fs::create_symlink("/dev/full", temporary); }},
    {"the temporary file cannot be created",
     [](const fs::path&, const fs::path& temporary) { fs::create_directory(temporary); }},
    {"the rename over the target is refused",
     [](const fs::path& target, const fs::path&) {
         fs::remove(target);
         fs::create_directories(target / "keep");
     }},
};

TEST_F(IniSave, AFailedWriteKeepsTheOldFile)
{
    for (const FailureCase& failure : FAILURES) {
        SCOPED_TRACE(failure.what);
        fs::remove_all(target);
        fs::remove_all(temporary);
        std::ofstream(target, std::ios::binary) << OLD_FILE;
        failure.arrange(target, temporary);

        document.save(target.c_str());

        if (fs::is_regular_file(target))
            EXPECT_EQ(readFile(target), OLD_FILE);
        else
            EXPECT_TRUE(fs::exists(target / "keep"));
        // A temporary file of ours is removed; one that was a folder all
        // along is left alone.
        const fs::file_status left = fs::symlink_status(temporary);
        EXPECT_TRUE(!fs::exists(left) || fs::is_directory(left));
    }
}

} // namespace
