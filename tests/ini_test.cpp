#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ini.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder per test process; tests run as separate processes. It is
// the working directory, the run folder that saves stay inside.
class IniFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zephyro_ini_" + std::to_string(getpid()));
        // A process of the same id may have ended before removing it (wine
        // gives ids out again soon).
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousFolder = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previousFolder);
        fs::remove_all(folder);
    }

    // The stream is a temporary that closes at the end of its statement, so the bytes are written
    // before the path is returned. Binary mode keeps CR and LF as given.
    std::string write(const std::string& bytes, const std::string& name = "in.ini")
    {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string read(const std::string& name = "out.ini")
    {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string path(const std::string& name = "out.ini") { return (folder / name).string(); }

    fs::path folder;
    fs::path previousFolder;
};

struct Stored {
    std::string section;
    int inSection;
    std::string key;
    std::string value;
};

struct LoadCase {
    const char* what;
    std::string file;
    std::vector<Stored> entries;
};

TEST_F(IniFiles, LoadTurnsLinesIntoEntries)
{
    const std::string key63(63, 'k');
    const std::string section32(32, 's');
    // "K=" plus the value plus LF: 255 bytes fit, 256 do not.
    const std::string value252(252, 'v');
    const std::string value253(253, 'v');
    const std::vector<LoadCase> cases = {
        {"space before = stays in the key", "Width = 3\n", {{"", 0, "Width ", "3"}}},
        {"space after = is skipped", "Width= 3\nHeight=4\n", {{"", 0, "Width", "3"}, {"", 0, "Height", "4"}}},
        {"; inside a value is text", "Name=My Mod ; note\n", {{"", 0, "Name", "My Mod ; note"}}},
        {"value ends at tab or CR", "A=x y\tz\nB=1\r\n", {{"", 0, "A", "x y"}, {"", 0, "B", "1"}}},
        {"nothing after = stores nothing", "A=\nB=\t\n", {}},
        {"spaces alone after = are the value", "A=  \n", {{"", 0, "A", "  "}}},
        {"comments, blanks and junk", "# A=1\n; B=2\n\nno equals\n=3\nx;y=4\n", {}},
        {"leading spaces stay in the key", "  Indented=1\n", {{"", 0, "  Indented", "1"}}},
        {"headers set the section", "Top=0\n[Game]\nA=1\n[Sp ace]\nB=2\n",
            {{"", 0, "Top", "0"}, {"Game", 1, "A", "1"}, {"Sp ace", 1, "B", "2"}}},
        {"unclosed header runs to the line end", "[Open\nA=1\n", {{"Open\n", 1, "A", "1"}}},
        {"last line without LF", "A=1\nB=2", {{"", 0, "A", "1"}, {"", 0, "B", "2"}}},
        {"63-character key fits, 64 does not", key63 + "=1\n" + key63 + "k=2\n", {{"", 0, key63, "1"}}},
        {"overlong header drops its keys", "[A]\nx=1\n[" + section32 + "]\ny=2\n[B]\nz=3\n",
            {{"A", 1, "x", "1"}, {"B", 1, "z", "3"}}},
        {"255-byte line fits, 256 is ignored whole", "K=" + value252 + "\nL=" + value253 + "\nM=1\n",
            {{"", 0, "K", value252}, {"", 0, "M", "1"}}},
        // Counted with the line feed it would be written back with, so that
        // every entry read also fits when saved and read again.
        {"last line without LF counts its missing LF", "K=" + value252 + "\nL=" + value253,
            {{"", 0, "K", value252}}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        IniDocument document;
        document.load(write(c.file).c_str());
        ASSERT_EQ(document.entryCount(), static_cast<int>(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); i++) {
            const IniEntry& entry = document.entryAt(static_cast<int>(i));
            EXPECT_EQ(entry.section, c.entries[i].section);
            EXPECT_EQ(entry.inSection, c.entries[i].inSection);
            EXPECT_EQ(entry.key, c.entries[i].key);
            EXPECT_EQ(entry.value, c.entries[i].value);
            // Loaded values are text even when they look like numbers; the setters give the other
            // kinds.
            EXPECT_EQ(entry.kind, INI_KIND_TEXT);
        }
    }
}

TEST_F(IniFiles, GettersConvertAndFindTheFirstMatch)
{
    IniDocument document;
    document.load(write("[S]\nT1=TRUE\nT2=True\nT3=1\nF1=yes\nF2=1x\nF3=0\n"
                        "I1= -42abc\nI2=abc\nI3=99999999999\nDup=first\nDup=second\n")
                      .c_str());
    for (const char* key : {"T1", "T2", "T3", "F1", "F2", "F3"}) {
        // Starts as the opposite of the expected result, so a getter that returns 1 without
        // writing fails. F2 starts true, and its 1x must turn it false.
        bool value = key[0] == 'F';
        ASSERT_EQ(document.getBool("S", key, &value), 1) << key;
        EXPECT_EQ(value, key[0] == 'T') << key;
    }
    // A number is read as far as its digits go: -42abc gives -42. Text with no number gives 0 and
    // still counts as found, and 99999999999 is held at INT32_MAX instead of wrapping.
    int32_t number = 5;
    EXPECT_EQ(document.getInt("S", "I1", &number), 1);
    EXPECT_EQ(number, -42);
    EXPECT_EQ(document.getInt("S", "I2", &number), 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(document.getInt("S", "I3", &number), 1);
    EXPECT_EQ(number, INT32_MAX);

    // getString is given no size, so the buffer must take the longest value, 255 characters, and
    // its terminator.
    char text[256] = "untouched";
    EXPECT_EQ(document.getString("S", "Dup", text), 1);
    EXPECT_STREQ(text, "first");

    // Not found: the out value is left alone. Sections and keys are case-sensitive.
    number = 77;
    // 77 must survive all three misses: an unknown key, a section in the wrong case, and the empty
    // section, which does not stand for any section.
    EXPECT_EQ(document.getInt("S", "Missing", &number), 0);
    EXPECT_EQ(document.getInt("s", "I1", &number), 0);
    EXPECT_EQ(document.getInt("", "I1", &number), 0);
    EXPECT_EQ(number, 77);

    // The setter also changes only the first duplicate; save writes both.
    document.setInt("S", "Dup", 9);
    document.save(path().c_str());
    const std::string saved = read();
    EXPECT_NE(saved.find("Dup=9\nDup=second\n"), std::string::npos) << saved;
}

TEST_F(IniFiles, SaveGroupsSectionsAndWritesExactBytes)
{
    IniDocument document;
    // The entries are Top, a, b and c at 0 to 3. The setters below change a in place, then add
    // bNote at 4 and Loose at 5.
    document.load(write("# dropped\nTop=1\n[A]\na=1\n; dropped too\n[B]\nb=2\n[A]\nc=3\n").c_str());
    // An existing entry keeps its place; new ones go to the end.
    EXPECT_EQ(document.setBool("A", "a", false), 1);
    EXPECT_EQ(document.setComment("B", "bNote", "about b"), 1);
    EXPECT_EQ(document.setInt("", "Loose", -3), 1);
    EXPECT_EQ(document.entryAt(1).kind, INI_KIND_BOOL);
    EXPECT_EQ(document.entryAt(4).kind, INI_KIND_COMMENT);
    document.save(path().c_str());
    // Groups come in the order their sections first appear, so c joins a under the first [A], and
    // Loose, added last, is written beside Top before any header. A comment is written as its text
    // alone; the key bNote is not in the file, so the reload cannot find it.
    EXPECT_EQ(read(), "Top=1\nLoose=-3\n\n[A]\na=false\nc=3\n\n[B]\nb=2\n; about b\n");

    // Reloading keeps the keys and loses the comment.
    document.load(path().c_str());
    EXPECT_EQ(document.entryCount(), 5);
    char text[256] = "";
    EXPECT_EQ(document.getString("B", "bNote", text), 0);

    IniDocument empty;
    empty.save(path().c_str());
    EXPECT_EQ(read(), "\n");
}

TEST_F(IniFiles, LimitsAreRefusedOrCut)
{
    IniDocument document;
    EXPECT_EQ(document.setInt(std::string(32, 's').c_str(), "k", 1), 0);
    EXPECT_EQ(document.setInt("s", std::string(64, 'k').c_str(), 1), 0);
    EXPECT_EQ(document.entryCount(), 0);
    EXPECT_EQ(document.setInt(std::string(31, 's').c_str(), std::string(63, 'k').c_str(), 1), 1);
    EXPECT_EQ(document.setComment("s", "c", std::string(300, 'c').c_str()), 1);
    EXPECT_EQ(std::string(document.entryAt(1).value), std::string(255, 'c'));

    // Only the first ten sections are written.
    document.clear();
    // S0 to S9 fill the ten places and S10 is left out. Without the clear above, the section of 31
    // letters would take one of them.
    for (int i = 0; i < 11; i++)
        document.setInt(("S" + std::to_string(i)).c_str(), "k", i);
    document.save(path().c_str());
    const std::string saved = read();
    EXPECT_NE(saved.find("[S9]\nk=9\n"), std::string::npos);
    EXPECT_EQ(saved.find("S10"), std::string::npos);
    EXPECT_EQ(saved.back(), '\n');

    // Paths: 127 characters work, 128 are refused by both save and load.
    // Repeated slashes make a long path to a short place.
    const std::string prefix = folder.string() + "/";
    const std::string name = "long.ini";
    // With a prefix of 22 characters and the 8 of the name, 97 slashes fill up to 127. The prefix
    // may have at most 119 characters, or the unsigned subtraction wraps.
    const std::string at127 = prefix + std::string(127 - prefix.size() - name.size(), '/') + name;
    ASSERT_EQ(at127.size(), 127u);
    document.save(at127.c_str());
    EXPECT_TRUE(fs::exists(folder / name));
    // One more leading slash makes 128 characters but names the same file, so only the length can
    // be the reason for the refusal. The document held entries until now: a refused load empties
    // it.
    document.load(("/" + at127).c_str());
    EXPECT_EQ(document.entryCount(), 0);
    document.load(at127.c_str());
    EXPECT_EQ(document.entryCount(), 10);
    fs::remove(folder / name);
    document.save(("/" + at127).c_str());
    EXPECT_FALSE(fs::exists(folder / name));
}

TEST_F(IniFiles, MissingFileGivesAnEmptyDocument)
{
    IniDocument document;
    // An entry to lose: without it, a load that did nothing would pass too.
    document.setInt("A", "x", 1);
    document.load(path("absent.ini").c_str());
    EXPECT_EQ(document.entryCount(), 0);
    // A folder that does not exist cannot be written; nothing happens.
    document.save((folder / "no" / "such.ini").string().c_str());
    EXPECT_FALSE(fs::exists(folder / "no"));
}

} // namespace
