// What the tests do differently on Windows: it has no unsetenv, and making a
// symbolic link needs a privilege there (and MinGW's C++ library makes none).
#pragma once

#include <cstdlib>
#include <filesystem>

inline void removeEnvironmentVariable(const char* name)
{
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// Makes `folder` show what `target` holds: a link to it, or on Windows a copy.
inline void shareFolder(const std::filesystem::path& target, const std::filesystem::path& folder)
{
#ifdef _WIN32
    std::filesystem::copy(target, folder, std::filesystem::copy_options::recursive);
#else
    std::filesystem::create_directory_symlink(target, folder);
#endif
}

// For the tests of how links are treated, which need links to exist.
#ifdef _WIN32
#define SKIP_WITHOUT_SYMBOLIC_LINKS() GTEST_SKIP() << "makes symbolic links, which Windows reserves to a privilege"
#else
#define SKIP_WITHOUT_SYMBOLIC_LINKS() static_cast<void>(0)
#endif
