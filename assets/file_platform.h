// The file-system calls that differ between POSIX systems and Windows, for
// the regular-file checks, the run-folder check and the careful writes (a
// temporary file beside the target, flushed, then renamed over it).
// Everything else uses the C and C++ libraries as they are.
#pragma once

#include <cstdio>
#include <string>
#include <sys/stat.h>

// Where the last folder separator of `path` is ('/', and on Windows '\' as
// well), or npos.
size_t lastPathSeparator(const std::string& path);

// Whether `path` starts at a root of its own ("/..."; on Windows also
// "\...", "C:\..." and "C:/...").
bool isAbsolutePath(const std::string& path);

// Whether `path` is a symbolic link, and if so its target; false when it is
// a link that cannot be read. Windows: links are left to the system, and
// `path` counts as none.
bool readLinkTarget(const std::string& path, std::string& target, bool& isLink);

// `folder` with every link and ".." resolved, its parts joined by '/' (on
// Windows too: "C:/Games/Zephyro"); empty when it cannot be resolved.
std::string resolveFolder(const std::string& folder);

// Opens `path` for reading in binary, without waiting on a FIFO and without
// it becoming a controlling terminal; -1 when it cannot be opened.
int openForReading(const char* path);

// A new file opened for writing in binary: never an existing one, never
// through a link; -1 and errno set otherwise.
int createNewFile(const std::string& path);

// Whether this process may open the existing file `path` for writing (a
// FIFO is not waited on).
bool canOpenForWriting(const std::string& path);

// Gives the file open on `fd` the permission bits (and, for root, the owner)
// of the file it replaces. Windows: the new file inherits its folder's
// access rules, nothing to copy.
bool copyModeAndOwner(int fd, const struct stat& replaced);

// Flushes the file's data through to the disk.
bool flushToDisk(std::FILE* file);

// Renames `from` to `to`, replacing `to` when it exists, in one step (on
// Windows too, whose rename refuses an existing target). errno is set on
// failure.
bool replaceFile(const std::string& from, const std::string& to);
