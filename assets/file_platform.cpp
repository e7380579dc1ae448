/*
 * Implements one set of file calls twice, for Windows and for POSIX, and _WIN32 picks the half
 * that is built. The path functions split, follow and resolve names; the others open, probe, flush
 * and replace files. Both halves report failure through the return value, so callers need no
 * platform checks.
 */
#include "assets/file_platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#ifdef _WIN32

size_t lastPathSeparator(const std::string& path) { return path.find_last_of("/\\"); }

bool isAbsolutePath(const std::string& path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return true;
    // "C:/x" is absolute; "C:x" is not, as it starts from that drive's current folder.
    return path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

bool readLinkTarget(const std::string&, std::string&, bool& isLink)
{
    // Every path counts as no link here, so followLinks returns its input at the first hop.
    isLink = false;
    return true;
}

std::string resolveFolder(const std::string& folder)
{
    // A folder that does not exist cannot hold the file either. The C
    // library's stat refuses a name that ends in a separator.
    std::string named = folder;
    // "C:/Games//" becomes "C:/Games", but "C:/" stays whole, because "C:" alone means the drive's
    // current folder.
    while (named.size() > 1 && (named.back() == '/' || named.back() == '\\') &&
           !(named.size() == 3 && named[1] == ':'))
        named.pop_back();
    struct stat status;
    if (stat(named.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return "";
    char resolved[_MAX_PATH];
    if (!_fullpath(resolved, folder.c_str(), sizeof resolved))
        return "";
    std::string path = resolved;
    // liesInRunFolder compares resolved paths by '/' alone.
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    // "C:/Games/" and "C:/Games" are one folder; the drive's root keeps its '/'.
    if (path.size() > 3 && path.back() == '/')
        path.pop_back();
    return path;
}

int openForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int createNewFile(const std::string& path)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool canOpenForWriting(const std::string& path)
{
    // Without a create or truncate flag, the probe leaves the file's contents as they are.
    const int probe = _open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (probe < 0)
        return false;
    _close(probe);
    return true;
}

bool copyModeAndOwner(int, const struct stat&) { return true; }

bool flushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool replaceFile(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD fault = GetLastError();
    // MoveFileExA reports through GetLastError, so the fault is translated into errno, where
    // rename leaves its own.
    errno = fault == ERROR_ACCESS_DENIED || fault == ERROR_SHARING_VIOLATION ? EACCES
            : fault == ERROR_FILE_NOT_FOUND || fault == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                              : EIO;
    return false;
}

#else

size_t lastPathSeparator(const std::string& path) { return path.rfind('/'); }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool readLinkTarget(const std::string& path, std::string& target, bool& isLink)
{
    struct stat status;
    // A path that names nothing is no link either: a chain may end at a file yet to be created.
    isLink = lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    if (!isLink)
        return true;
    char buffer[4096];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return false;
    // readlink adds no terminating zero, so the length sets the end.
    target.assign(buffer, static_cast<size_t>(length));
    return true;
}

std::string resolveFolder(const std::string& folder)
{
    // realpath also fails for a missing folder, which gives the empty result.
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved))
        return "";
    return resolved;
}

// O_NONBLOCK keeps a FIFO without a writer from blocking the open; O_NOCTTY keeps a terminal from
// becoming the controlling one.
int openForReading(const char* path) { return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

int createNewFile(const std::string& path)
{
    // O_EXCL makes the call fail when the name exists, even as a dangling link. The umask narrows
    // 0666.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool canOpenForWriting(const std::string& path)
{
    // With O_NONBLOCK a FIFO that has no reader fails at once instead of waiting.
    const int probe = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return false;
    close(probe);
    return true;
}

bool copyModeAndOwner(int fd, const struct stat& replaced)
{
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
    if (fchmod(fd, replaced.st_mode & 07777) != 0)
        return false;
    // Only root can give the file back to its owner; anyone else replaces a
    // file they own already.
    return fchown(fd, replaced.st_uid, replaced.st_gid) == 0 || geteuid() != 0;
}

// fsync sees only what has left the stdio buffer, so the caller must fflush first.
bool flushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

// rename replaces an existing `to` in one step, but only within one file system.
bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

#endif
