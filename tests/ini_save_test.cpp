// IniDocument::save never leaves a cut-short file: a write that fails part
// way keeps the old file as it was and leaves no temporary file behind. It
// never writes a file it may not, never follows a link it did not ask for,
// and writes through a settings file that is itself a link, but only to a
// file inside the run folder (the working directory).
//
// Root may write any file, so the cases about permissions run the save in a
// child process that drops to the unprivileged user "nobody" first, as a
// player meets them.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ini.h"

// The cases below this branch are about POSIX modes, owners, symbolic links
// and a writer run under resource limits in a child process: Windows has
// none of these. What it has of its own: backslashes in paths, and a rename
// that would refuse to replace a file.
namespace {

TEST(IniSave, PosixModesOwnersAndLinks)
{
    GTEST_SKIP() << "POSIX file modes, owners, links and fork: not on Windows";
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Paths as Windows spells them (drive, backslashes), inside the run folder,
// replace the file each time and leave nothing else; outside it, nothing is
// written.
TEST(IniSave, ReplacesAFileNamedWithBackslashes)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / "zephyro_ini_save";
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    fs::current_path(folder);
    for (const std::string& path : {(folder / "out.ini").string(), std::string("sub\\out.ini")}) {
        SCOPED_TRACE(path);
        for (int value : {1, 2}) {
            IniDocument document;
            document.setInt("Game", "Value", value);
            document.save(path.c_str());
            EXPECT_EQ(fileText(path), "\n[Game]\nValue=" + std::to_string(value) + "\n");
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 1);

    fs::current_path(folder / "sub");
    IniDocument document;
    document.setInt("Game", "Value", 3);
    testing::internal::CaptureStderr();
    document.save("..\\out.ini");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(folder / "out.ini"), "\n[Game]\nValue=2\n");
    EXPECT_NE(said.find("outside the run folder"), std::string::npos) << said;
    fs::current_path(home);
    fs::remove_all(folder);
}
} // namespace
#else
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ini.h"

namespace {

namespace fs = std::filesystem;

const char* const OLD_FILE = "\n[Window]\nWindowScale=3\nScreenWidth=400\n";
const char* const NEW_FILE = "\n[Window]\nWindowScale=2\n\n[Game]\nSkipStartMenu=true\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

constexpr uid_t NOBODY = 65534;

enum class As { thisProcess, unprivileged };

// Saves `document` to `path` in a child process, as "nobody" when asked
// (when the tests already run unprivileged, as the current user), with the
// file size limit `sizeLimit` when it is not 0.
void saveInChild(const IniDocument& document, const fs::path& path, As as, rlim_t sizeLimit = 0)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (as == As::unprivileged && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
                _exit(2);
        }
        if (sizeLimit != 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {sizeLimit, sizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
        }
        document.save(path.c_str());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not drop its rights or set its limit";
}

// What the folder holds besides the names given: a temporary file left behind.
std::vector<std::string> strayFiles(const fs::path& folder, std::vector<std::string> known)
{
    std::vector<std::string> stray;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            stray.push_back(name);
    }
    return stray;
}

// When root: hands the file or folder to the unprivileged user.
void giveToNobody(const fs::path& path)
{
    if (geteuid() != 0)
        return;
    EXPECT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0) << path;
}

mode_t modeOf(const fs::path& path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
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
        // The unprivileged user may create files here, as in a player's own
        // run folder.
        giveToNobody(folder);
        document.setInt("Window", "WindowScale", 2);
        document.setBool("Game", "SkipStartMenu", true);
        // The folder is the run folder, as build/run is the game's.
        previousFolder = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previousFolder);
        fs::remove_all(folder);
    }

    fs::path previousFolder;

    fs::path folder;
    fs::path target;
    fs::path temporary;
    IniDocument document;
};

TEST_F(IniSave, ReplacesTheOldFileWholeAndLeavesNoTemporaryFile)
{
    std::ofstream(target, std::ios::binary) << OLD_FILE << "; a long tail the new file must not keep\n";
    document.save(target.c_str());
    EXPECT_EQ(readFile(target), NEW_FILE);
    EXPECT_EQ(strayFiles(folder, {"settings.ini"}), std::vector<std::string>{});
}

struct FailureCase {
    const char* what;
    void (*arrange)(const fs::path& folder, const fs::path& target);
    As as;
    rlim_t sizeLimit;
};

const FailureCase FAILURES[] = {
    {"the disk fills up during the write", [](const fs::path&, const fs::path&) {}, As::thisProcess, 8},
    {"the temporary file cannot be created",
     [](const fs::path& folder, const fs::path& target) {
         giveToNobody(target);
         fs::permissions(folder, fs::perms(0555));
     },
     As::unprivileged, 0},
    {"the target is a folder",
     [](const fs::path&, const fs::path& target) {
         fs::remove(target);
         fs::create_directories(target / "keep");
     },
     As::thisProcess, 0},
    // A writable folder does not make the file in it writable.
    // (Only root can make a file that belongs to someone else.)
    {"the target belongs to someone else and is not writable for this user",
     [](const fs::path&, const fs::path& target) { fs::permissions(target, fs::perms(geteuid() == 0 ? 0644 : 0444)); },
     As::unprivileged, 0},
    {"the target's own file is read-only", [](const fs::path&, const fs::path& target) {
         giveToNobody(target);
         fs::permissions(target, fs::perms(0444));
     }, As::unprivileged, 0},
    // Root could write it, but a file without any write bit was made
    // read-only on purpose.
    {"the target is read-only and root saves",
     [](const fs::path&, const fs::path& target) { fs::permissions(target, fs::perms(0444)); }, As::thisProcess, 0},
};

TEST_F(IniSave, AFailedOrForbiddenWriteKeepsTheOldFile)
{
    for (const FailureCase& failure : FAILURES) {
        SCOPED_TRACE(failure.what);
        fs::permissions(folder, fs::perms(0755));
        fs::remove_all(target);
        std::ofstream(target, std::ios::binary) << OLD_FILE;
        failure.arrange(folder, target);
        const bool wasFile = fs::is_regular_file(target);
        const mode_t oldMode = modeOf(target);

        saveInChild(document, target, failure.as, failure.sizeLimit);

        if (wasFile) {
            EXPECT_EQ(readFile(target), OLD_FILE);
            EXPECT_EQ(modeOf(target), oldMode);
        } else {
            EXPECT_TRUE(fs::exists(target / "keep"));
        }
        EXPECT_EQ(strayFiles(folder, {"settings.ini"}), std::vector<std::string>{});
        fs::permissions(folder, fs::perms(0755));
    }
}

TEST_F(IniSave, KeepsTheModeOfTheFileItReplaces)
{
    std::ofstream(target, std::ios::binary) << OLD_FILE;
    fs::permissions(target, fs::perms(0640));
    document.save(target.c_str());
    EXPECT_EQ(readFile(target), NEW_FILE);
    EXPECT_EQ(modeOf(target), 0640u);

    // A writable file the unprivileged user owns is replaced by them too.
    giveToNobody(target);
    std::ofstream(target, std::ios::binary) << OLD_FILE;
    fs::permissions(target, fs::perms(0600));
    saveInChild(document, target, As::unprivileged);
    EXPECT_EQ(readFile(target), NEW_FILE);
    EXPECT_EQ(modeOf(target), 0600u);
    struct stat status = {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    if (geteuid() == 0) {
        EXPECT_EQ(status.st_uid, NOBODY);
    }
}

TEST_F(IniSave, WritesThroughALinkToTheFileItNames)
{
    const fs::path real = folder / "real" / "zephyro.ini";
    fs::create_directories(real.parent_path());
    std::ofstream(real, std::ios::binary) << OLD_FILE;
    fs::create_symlink("real/zephyro.ini", target);

    document.save(target.c_str());

    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readFile(real), NEW_FILE);
    EXPECT_EQ(strayFiles(real.parent_path(), {"zephyro.ini"}), std::vector<std::string>{});

    // A link to a file that does not exist yet creates it.
    fs::remove(real);
    document.save(target.c_str());
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readFile(real), NEW_FILE);

    // A loop of links writes nothing.
    fs::remove(target);
    fs::create_symlink("settings.ini", target);
    document.save(target.c_str());
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(strayFiles(folder, {"settings.ini", "real"}), std::vector<std::string>{});
}

TEST_F(IniSave, NeverFollowsALinkWhereItsOldTemporaryFileWas)
{
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    fs::create_symlink(victim, temporary);
    std::ofstream(target, std::ios::binary) << OLD_FILE;

    document.save(target.c_str());

    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(target), NEW_FILE);
    EXPECT_TRUE(fs::is_symlink(temporary));
}

// A mod pack can carry a link at settings.ini or mods/modconfig.ini; written
// through, it would let the game replace any file the player may write
// (with text holding mod folder names). Every link and ".." is resolved,
// folders included, and only a file that ends up inside the run folder is
// written; otherwise one line on stderr says why.
TEST_F(IniSave, WritesThroughALinkOnlyIntoTheRunFolder)
{
    const fs::path outside = fs::temp_directory_path() / ("zephyro_ini_outside_" + std::to_string(getpid()));
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path victim = outside / "profile";
    std::ofstream(victim, std::ios::binary) << "precious";
    fs::create_directories(folder / "mods");
    fs::create_directory_symlink(outside, folder / "elsewhere");

    struct LinkCase {
        const char* what;
        std::string link; // what settings.ini points at
        bool inside;
    };
    const std::string runName = folder.filename().string();
    const LinkCase cases[] = {
        {"an absolute link out", victim.string(), false},
        {"a relative link climbing out with ..", "../" + outside.filename().string() + "/profile", false},
        {"a link through a linked folder that lies outside", "elsewhere/profile", false},
        {"a link to a link that leads out", "mods/hop", false},
        {"a link climbing out and back in with ..", "../" + runName + "/real.ini", true},
        {"a link into a folder of the run folder", "mods/../mods/inside.ini", true},
    };
    fs::create_symlink(victim, folder / "mods" / "hop");
    for (const LinkCase& link : cases) {
        SCOPED_TRACE(link.what);
        fs::remove(target);
        fs::create_symlink(link.link, target);
        std::ofstream(victim, std::ios::binary) << "precious";

        testing::internal::CaptureStderr();
        document.save("settings.ini");
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_EQ(strayFiles(outside, {"profile"}), std::vector<std::string>{});
        if (link.inside) {
            EXPECT_EQ(readFile(target), NEW_FILE);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("settings.ini: not written"), std::string::npos) << said;
            EXPECT_NE(said.find("outside the run folder"), std::string::npos) << said;
        }
    }
    fs::remove_all(outside);
}

// Written from elsewhere, a file of the folder is outside the run folder too.
TEST_F(IniSave, WritesNothingOutsideTheWorkingDirectory)
{
    const fs::path inner = folder / "inner";
    fs::create_directories(inner);
    fs::current_path(inner);
    testing::internal::CaptureStderr();
    document.save("../settings.ini");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the run folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
    document.save("settings.ini");
    EXPECT_EQ(readFile(inner / "settings.ini"), NEW_FILE);
}

} // namespace

namespace {

// A kill during a save leaves its temporary file; the next start removes
// those of its own pattern and nothing else, and never what a link of that
// name points at.
TEST_F(IniSave, StartRemovesTheTemporaryFilesOfKilledSaves)
{
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    std::ofstream(target, std::ios::binary) << OLD_FILE;
    const std::vector<std::string> stale = {".settings.ini.0123456789abcdef.tmp", ".settings.ini.fedcba9876543210.tmp"};
    for (const std::string& name : stale)
        std::ofstream(folder / name, std::ios::binary) << "half";
    fs::create_symlink(victim, folder / ".settings.ini.aaaaaaaaaaaaaaaa.tmp");
    const std::vector<std::string> kept = {
        "settings.ini",
        "victim.txt",
        ".settings.ini.tmp",
        ".settings.ini.0123.tmp",
        ".settings.ini.0123456789abcdeg.tmp",
        ".settings.ini.0123456789abcdef.tmp.old",
        "settings.ini.0123456789abcdef.tmp",
        ".modconfig.ini.0123456789abcdef.tmp",
        ".settings.ini.1111111111111111.tmp", // a folder
    };
    for (const std::string& name : kept) {
        if (name.find("1111") != std::string::npos)
            fs::create_directory(folder / name);
        else if (!fs::exists(folder / name))
            std::ofstream(folder / name, std::ios::binary) << "mine";
    }

    removeStaleTemporaries("settings.ini");

    std::vector<std::string> left = strayFiles(folder, {});
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(target), OLD_FILE);
}

} // namespace
#endif
