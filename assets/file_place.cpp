#include "assets/file_place.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* describeFileFault(FileFault fault)
{
    if (fault == FileFault::CannotOpen)
        return "cannot be opened";
    if (fault == FileFault::NotRegular)
        return "is not a regular file";
    return "";
}

std::FILE* openRegularFile(const char* path, FileFault* fault)
{
    *fault = FileFault::None;
    // Looked at before it is opened, so that opening a device has no effect;
    // and again once open, in case it was swapped in between. O_NONBLOCK keeps
    // the open of a FIFO from waiting for a writer.
    if (isNonRegularFile(path)) {
        *fault = FileFault::NotRegular;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *fault = FileFault::CannotOpen;
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        *fault = FileFault::NotRegular;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        *fault = FileFault::CannotOpen;
    }
    return file;
}

bool isNonRegularFile(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

std::string followLinks(const char* path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat status;
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return "";
        target[length] = '\0';
        const size_t slash = current.rfind('/');
        if (target[0] == '/' || slash == std::string::npos)
            current = target;
        else
            current = current.substr(0, slash + 1) + target;
    }
    return "";
}

namespace {

std::string resolvedFolder(const std::string& folder)
{
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved))
        return "";
    return resolved;
}

} // namespace

std::string runFolderPath() { return resolvedFolder("."); }

bool liesInRunFolder(const std::string& target, std::string& place)
{
    place.clear();
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    // The last part is no link (the caller followed them); the folders above
    // it may hold links and "..", which realpath resolves.
    const std::string folder = resolvedFolder(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    const std::string runFolder = runFolderPath();
    if (folder.empty() || runFolder.empty())
        return false;
    place = (folder == "/" ? "" : folder) + "/" + name;
    if (runFolder == "/")
        return true;
    return place.compare(0, runFolder.size() + 1, runFolder + "/") == 0;
}
