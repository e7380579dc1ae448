/*
 * Decides how mod folder names are compared and accepted, and how file status and INI paths are
 * obtained for them. The functions keep no state, and they report trouble through an empty string,
 * false or the caller's error code.
 */
#include "modding/mod_paths.h"

#include "app/ini.h"
#include "modding/mods.h"

namespace fs = std::filesystem;

std::string foldAsciiCase(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

namespace {

// The error_code forms set the error for a missing path too; only a status
// whose type is unknown is a real failure.
fs::file_status keepRealError(fs::file_status status, std::error_code& error)
{
    // A missing path has the known type not_found, so its error is cleared; file_type::none, the
    // result of a failed query, keeps it.
    if (fs::status_known(status))
        error.clear();
    return status;
}

} // namespace

fs::file_status readStatus(const fs::path& path, std::error_code& error)
{
    return keepRealError(fs::status(path, error), error);
}

fs::file_status readStatus(const fs::directory_entry& entry, std::error_code& error)
{
    return keepRealError(entry.status(error), error);
}

bool isSameFolderName(const std::string& a, const std::string& b)
{
#ifdef _WIN32
    return foldAsciiCase(a) == foldAsciiCase(b);
#else
    return a == b;
#endif
}

std::string iniPathFor(const std::string& absolutePath)
{
    const size_t limit = static_cast<size_t>(INI_PATH_MAX);
    if (absolutePath.size() <= limit)
        return absolutePath;
    std::error_code error;
    const fs::path workingDirectory = fs::current_path(error);
    if (error)
        return "";
    // Worked out from the text alone, without touching the disk: /g/mods/A/mod.ini seen from /g
    // becomes mods/A/mod.ini. It is empty when no relative form exists, as between two Windows
    // drives.
    const std::string relative = fs::path(absolutePath).lexically_relative(workingDirectory).generic_string();
    if (relative.empty() || relative.size() > limit)
        return "";
    return relative;
}

bool isStorableModKey(const std::string& folder)
{
    // The one byte taken off the key buffer's size is for the terminating zero.
    if (folder.empty() || folder.size() > sizeof(IniEntry::key) - 1 || folder[0] == '[' || folder[0] == '#')
        return false;
    return folder.find_first_of("=;\r\n") == std::string::npos;
}

bool isModFolderName(const std::string& folder)
{
    // These would lead to the mods folder itself or its parent.
    if (folder.empty() || folder == "." || folder == "..")
        return false;
    return folder.find_first_of("/\\") == std::string::npos;
}
