// Helpers the mods files share: case folding, status reads and INI paths.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// Folds A to Z to a to z and leaves every other byte alone, whatever the
// locale, so keys and requests fold the same way everywhere.
std::string foldAsciiCase(const std::string& text);

// Whether two names in one folder name the same entry: exactly equal, or on
// Windows, whose file system ignores letter case, equal once folded.
bool isSameFolderName(const std::string& a, const std::string& b);

// Reads the status of `path` (following links). A path that does not exist
// reads as file_type::not_found and is no error; any other failure sets
// `error`.
std::filesystem::file_status readStatus(const std::filesystem::path& path, std::error_code& error);
std::filesystem::file_status readStatus(const std::filesystem::directory_entry& entry, std::error_code& error);

// The path to hand to IniDocument for the file at `absolutePath`: the
// absolute path when it fits INI_PATH_MAX, else the same file relative to the
// working directory when that fits, else empty (the file cannot be named).
std::string iniPathFor(const std::string& absolutePath);

// A folder name that modconfig.ini reads back as the same key: at most 63
// bytes, no "=", ";", CR or LF (a key line ends its key at the first "=" or
// ";"), and not starting with "[" (which would read as a section header and
// move every later line out of [mods]) or "#" (a comment line).
bool isStorableModKey(const std::string& folder);
