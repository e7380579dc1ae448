#include "app/ini.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/file_place.h"
#include "assets/file_platform.h"

namespace {

constexpr size_t SECTION_LENGTH_MAX = sizeof(IniEntry::section) - 1;
constexpr size_t KEY_LENGTH_MAX = sizeof(IniEntry::key) - 1;
constexpr size_t VALUE_LENGTH_MAX = sizeof(IniEntry::value) - 1;

bool fitsPath(const char* path) { return path && std::strlen(path) <= static_cast<size_t>(INI_PATH_MAX); }

// Copies text into a fixed field of `size` bytes, cutting it to fit.
void copyField(char* field, size_t size, const char* text)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

bool startsWithKeyTooLong(const char* line)
{
    const char* equals = std::strchr(line, '=');
    return equals && static_cast<size_t>(equals - line) > KEY_LENGTH_MAX;
}

// Creates a new file beside `target` under a name nobody can guess in
// advance; never follows a link and never opens a file that already exists.
int createTemporary(const std::string& target, std::string* name)
{
    const size_t slash = lastPathSeparator(target);
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 16; attempt++) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x%08x", random(), random());
        *name = folder + "." + base + suffix + ".tmp";
        const int fd = createNewFile(*name);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// ".NAME.", then 16 hex digits, then ".tmp": what createTemporary makes.
bool isTemporaryOf(const std::string& entry, const std::string& base)
{
    const std::string prefix = "." + base + ".";
    const std::string suffix = ".tmp";
    const size_t digits = 16;
    if (entry.size() != prefix.size() + digits + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + digits; i++) {
        if (!std::isxdigit(static_cast<unsigned char>(entry[i])))
            return false;
    }
    return true;
}

} // namespace

void removeStaleTemporaries(const char* path)
{
    if (!fitsPath(path))
        return;
    const std::string target = followLinks(path);
    std::string place;
    if (target.empty() || !liesInRunFolder(target, place))
        return;
    const std::filesystem::path file(place);
    const std::string base = file.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entry(file.parent_path(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (!isTemporaryOf(entry->path().filename().string(), base))
            continue;
        // A link of that name is removed, never what it names; a folder stays.
        std::error_code ignored;
        const std::filesystem::file_status status = entry->symlink_status(ignored);
        if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
            std::filesystem::remove(entry->path(), ignored);
    }
}

void IniDocument::load(const char* path)
{
    entries.clear();
    if (!fitsPath(path))
        return;
    // Anything but a regular file (a FIFO would block the start-up) reads
    // as missing.
    FileFault fault = FileFault::None;
    std::FILE* file = openRegularFile(path, &fault);
    if (!file)
        return;

    char section[sizeof(IniEntry::section)] = "";
    uint8_t inSection = 0;
    // Key lines below a header whose name does not fit are dropped with it,
    // rather than being filed under the previous section.
    bool sectionRefused = false;

    std::string line;
    bool atEnd = false;
    while (!atEnd) {
        line.clear();
        int c = 0;
        while ((c = std::fgetc(file)) != EOF) {
            line.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        atEnd = (c == EOF);
        if (line.empty())
            continue;
        // Overlong lines are ignored whole, so their tail never reads as a line
        // of its own. A last line without its line feed is measured as if it
        // had one: saved, it gets one, and must still fit.
        const size_t measured = line.size() + (line.back() == '\n' ? 0 : 1);
        if (measured > static_cast<size_t>(INI_LINE_MAX))
            continue;
        const char* text = line.c_str();
        if (text[0] == '#')
            continue;

        char name[INI_LINE_MAX + 1] = "";
        if (std::sscanf(text, "[%255[^][]]", name) == 1) {
            sectionRefused = std::strlen(name) > SECTION_LENGTH_MAX;
            if (!sectionRefused)
                copyField(section, sizeof section, name);
            inSection = 1;
            continue;
        }
        if (sectionRefused || startsWithKeyTooLong(text))
            continue;

        char key[INI_LINE_MAX + 1] = "";
        char value[INI_LINE_MAX + 1] = "";
        static const char* const PATTERNS[4] = {
            "%255[^;=]= %255[^\t\r\n]",
            "%255[^;=]=%255[^\t\r\n]",
            "%255[^;=] = %255[^\t\r\n]",
            "%255[^;=] =%255[^\t\r\n]",
        };
        bool matched = false;
        for (const char* pattern : PATTERNS) {
            if (std::sscanf(text, pattern, key, value) == 2) {
                matched = true;
                break;
            }
        }
        if (!matched)
            continue;

        IniEntry entry = {};
        copyField(entry.section, sizeof entry.section, section);
        entry.inSection = inSection;
        copyField(entry.key, sizeof entry.key, key);
        copyField(entry.value, sizeof entry.value, value);
        entry.kind = INI_KIND_TEXT;
        entries.push_back(entry);
    }
    std::fclose(file);
}

const IniEntry* IniDocument::find(const char* section, const char* key) const
{
    for (const IniEntry& entry : entries) {
        if (std::strcmp(entry.section, section) == 0 && std::strcmp(entry.key, key) == 0)
            return &entry;
    }
    return nullptr;
}

int IniDocument::getBool(const char* section, const char* key, bool* out) const
{
    const IniEntry* entry = find(section, key);
    if (!entry)
        return 0;
    *out = strcasecmp(entry->value, "true") == 0 || std::strcmp(entry->value, "1") == 0;
    return 1;
}

int IniDocument::getInt(const char* section, const char* key, int32_t* out) const
{
    const IniEntry* entry = find(section, key);
    if (!entry)
        return 0;
    // atoi's result is undefined out of range; strtol saturates, and the
    // value is then clamped into 32 bits.
    long value = std::strtol(entry->value, nullptr, 10);
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    *out = static_cast<int32_t>(value);
    return 1;
}

int IniDocument::getString(const char* section, const char* key, char* out) const
{
    const IniEntry* entry = find(section, key);
    if (!entry)
        return 0;
    std::memcpy(out, entry->value, sizeof entry->value);
    return 1;
}

int IniDocument::set(const char* section, const char* key, const char* value, uint8_t kind)
{
    // A section or key that does not fit could never be found again by its
    // full name, so it is refused instead of being cut.
    if (std::strlen(section) > SECTION_LENGTH_MAX || std::strlen(key) > KEY_LENGTH_MAX)
        return 0;
    IniEntry* entry = const_cast<IniEntry*>(find(section, key));
    if (!entry) {
        entries.push_back(IniEntry{});
        entry = &entries.back();
    }
    copyField(entry->section, sizeof entry->section, section);
    copyField(entry->key, sizeof entry->key, key);
    copyField(entry->value, sizeof entry->value, value);
    entry->kind = kind;
    return 1;
}

int IniDocument::setBool(const char* section, const char* key, bool value)
{
    return set(section, key, value ? "true" : "false", INI_KIND_BOOL);
}

int IniDocument::setInt(const char* section, const char* key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return set(section, key, text, INI_KIND_INT);
}

int IniDocument::setComment(const char* section, const char* key, const char* text)
{
    return set(section, key, text, INI_KIND_COMMENT);
}

void IniDocument::save(const char* path) const
{
    if (!fitsPath(path))
        return;
    // A link is written through: the file it names is replaced, the link
    // stays. But the game never writes outside its run folder, so a link
    // that leads out of it (one a mod pack carried, say) is left alone.
    const std::string target = followLinks(path);
    if (target.empty())
        return;
    std::string place;
    if (!liesInRunFolder(target, place)) {
        if (!place.empty())
            std::fprintf(stderr, "%s: not written, as it leads to %s, outside the run folder %s\n", path,
                         place.c_str(), runFolderPath().c_str());
        return;
    }
    // A file this process may not write keeps its content. Root may open
    // any file, so a file whose mode has no write bit at all counts as
    // read-only for it too.
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return;
        if (!canOpenForWriting(target))
            return;
    }

    // Written beside the target and renamed over it, so a crash or a full
    // disk part way through leaves the old file whole instead of cut short.
    std::string temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0)
        return;
    bool failed = false;
    if (exists)
        failed = !copyModeAndOwner(fd, existing);
    // Binary, so that Windows writes the same bytes ("\n" line ends).
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return;
    }

    // Sections past the tenth are left out of the file.
    const char* sections[INI_SECTION_MAX];
    int sectionCount = 0;
    for (const IniEntry& entry : entries) {
        if (entry.section[0] == '\0' || sectionCount == INI_SECTION_MAX)
            continue;
        bool known = false;
        for (int i = 0; i < sectionCount; i++)
            known = known || std::strcmp(sections[i], entry.section) == 0;
        if (!known)
            sections[sectionCount++] = entry.section;
    }

    auto writeEntry = [file](const IniEntry& entry) {
        if (entry.kind == INI_KIND_COMMENT)
            std::fprintf(file, "; %s\n", entry.value);
        else
            std::fprintf(file, "%s=%s\n", entry.key, entry.value);
    };

    for (const IniEntry& entry : entries) {
        if (entry.section[0] == '\0')
            writeEntry(entry);
    }
    std::fputs("\n", file);
    for (int i = 0; i < sectionCount; i++) {
        std::fprintf(file, "[%s]\n", sections[i]);
        for (const IniEntry& entry : entries) {
            if (std::strcmp(entry.section, sections[i]) == 0)
                writeEntry(entry);
        }
        if (i + 1 < sectionCount)
            std::fputs("\n", file);
    }
    failed = std::ferror(file) != 0 || failed;
    failed = std::fflush(file) != 0 || failed;
    failed = !flushToDisk(file) || failed;
    failed = std::fclose(file) != 0 || failed;
    if (failed || !replaceFile(temporary, target))
        unlink(temporary.c_str());
}

void IniDocument::clear() { entries.clear(); }

int IniDocument::entryCount() const { return static_cast<int>(entries.size()); }

const IniEntry& IniDocument::entryAt(int index) const { return entries.at(static_cast<size_t>(index)); }
