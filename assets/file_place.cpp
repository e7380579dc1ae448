#include "assets/file_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "assets/file_platform.h"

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
    // and again once open, in case it was swapped in between. The open does
    // not wait for a FIFO's writer.
    if (isNonRegularFile(path)) {
        *fault = FileFault::NotRegular;
        return nullptr;
    }
    const int fd = openForReading(path);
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
        std::string target;
        bool isLink = false;
        if (!readLinkTarget(current, target, isLink))
            return "";
        if (!isLink)
            return current;
        const size_t slash = lastPathSeparator(current);
        if (isAbsolutePath(target) || slash == std::string::npos)
            current = target;
        else
            current = current.substr(0, slash + 1) + target;
    }
    return "";
}

std::string runFolderPath() { return resolveFolder("."); }

bool liesInRunFolder(const std::string& target, std::string& place)
{
    place.clear();
    const size_t slash = lastPathSeparator(target);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    // The last part is no link (the caller followed them); the folders above
    // it may hold links and "..", which resolveFolder resolves.
    const std::string folder = resolveFolder(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    const std::string runFolder = runFolderPath();
    if (folder.empty() || runFolder.empty())
        return false;
    // Only a root ("/", "C:/") ends in a separator.
    place = folder.back() == '/' ? folder + name : folder + "/" + name;
    const std::string inside = runFolder.back() == '/' ? runFolder : runFolder + "/";
    return place.compare(0, inside.size(), inside) == 0;
}
