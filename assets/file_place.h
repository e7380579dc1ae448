// Where a file really is, and opening one only when it is a regular file:
// the checks every reader and writer of a file a player or a mod can plant
// makes. The calls that differ between POSIX systems and Windows are the
// small functions of assets/file_platform.h.
#pragma once

#include <cstdio>
#include <string>

enum class FileFault { None, CannotOpen, NotRegular };

// "cannot be opened", "is not a regular file": to follow the file's name.
const char* describeFileFault(FileFault fault);

// Opens `path` for reading in binary mode only when it is a regular file
// (links followed). A FIFO, a device or a folder is refused without ever
// waiting on it. Null when refused or when it cannot be opened; `fault` then
// says which.
std::FILE* openRegularFile(const char* path, FileFault* fault);

// True when `path` names something (links followed) that is not a regular
// file: a FIFO, a device or a folder. False for a regular file and for a
// path that names nothing.
bool isNonRegularFile(const char* path);

// The file a write to `path` replaces: the path itself, or the file its chain
// of symbolic links names (which need not exist yet). Empty when the chain
// loops or cannot be read.
std::string followLinks(const char* path);

// True when `target`, once every link and ".." in it is resolved, lies inside
// the working directory (the run folder). `place` receives the resolved path;
// it is left empty when the path cannot be resolved (its folder is missing,
// or it ends in "." or ".."), which is never inside.
bool liesInRunFolder(const std::string& target, std::string& place);

// The working directory with every link resolved; empty when unknown.
std::string runFolderPath();
