#include "isolated_read.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Under AddressSanitizer the address space is mostly shadow memory, so a
// limit on it would stop every child at once; there the parent's watch on
// the resident memory is the limit.
#if defined(__SANITIZE_ADDRESS__)
#define ZEPHYRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHYRO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr size_t DEFAULT_MEMORY_MB = 2048;
constexpr int DEFAULT_SECONDS = 60;
// The child's statuses besides 0: its work refused the file (the message is
// the record), or an allocation failed.
constexpr int CHILD_REFUSED = 2;
constexpr int CHILD_OUT_OF_MEMORY = 3;
// How often the parent looks at the child's clock and resident memory.
constexpr int WATCH_MILLISECONDS = 20;

size_t positiveNumber(const char* name, size_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value == 0 || value > (1ull << 30) || text[0] == '-')
        return fallback;
    return static_cast<size_t>(value);
}

void outOfMemory()
{
    _exit(CHILD_OUT_OF_MEMORY);
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

[[noreturn]] void runChild(int fd, const std::string& path, const ReadLimits& limits, const IsolatedWork& work)
{
#ifndef ZEPHYRO_ADDRESS_SANITIZER
    const rlimit memory = {limits.memoryBytes, limits.memoryBytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // A second, hard stop in case the parent is gone.
    const rlimit processor = {static_cast<rlim_t>(limits.seconds) + 5, static_cast<rlim_t>(limits.seconds) + 5};
    setrlimit(RLIMIT_CPU, &processor);
    std::set_new_handler(outOfMemory);
    // A fault ends the child by its signal, whatever handlers the parent
    // installed (a sanitizer's would turn it into an exit status instead).
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(fault, SIG_DFL);
    std::vector<uint8_t> record;
    std::string error;
    bool done = false;
    try {
        done = work(record, error);
    } catch (const std::bad_alloc&) {
        _exit(CHILD_OUT_OF_MEMORY);
    } catch (const std::exception& fault) {
        error = path + ": the reader failed: " + fault.what();
    }
    if (!done)
        record.assign(error.begin(), error.end());
    const bool sent = writeAll(fd, record.data(), record.size());
    // _exit: no destructors or exit handlers of the parent's copy run here.
    _exit(!sent ? 1 : done ? 0 : CHILD_REFUSED);
}

// The child's resident memory in bytes, 0 when it cannot be read.
size_t residentBytes(pid_t child)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/statm", static_cast<int>(child));
    std::FILE* file = std::fopen(name, "r");
    if (file == nullptr)
        return 0;
    unsigned long long size = 0, resident = 0;
    const int got = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    return got == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

ReadLimits readLimits()
{
    ReadLimits limits;
    limits.memoryBytes = positiveNumber("ZEPHYRO_TOOL_MEMORY_MB", DEFAULT_MEMORY_MB) << 20;
    limits.seconds = static_cast<int>(positiveNumber("ZEPHYRO_TOOL_SECONDS", DEFAULT_SECONDS));
    return limits;
}

bool runIsolated(const std::string& path, const ReadLimits& limits, const IsolatedWork& work,
                 std::vector<uint8_t>& record, std::string& error)
{
    record.clear();
    int fds[2];
    if (pipe(fds) != 0) {
        error = path + ": cannot start the reader: " + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        error = path + ": cannot start the reader: " + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        runChild(fds[1], path, limits, work);
    }
    close(fds[1]);

    // Read while the child works (a full pipe would stop it), watching its
    // clock and memory; the record may be at most as large as the memory
    // the child was allowed.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(limits.seconds);
    enum class Stop { None, Time, Memory, Size } stop = Stop::None;
    uint8_t buffer[65536];
    for (;;) {
        pollfd watched = {fds[0], POLLIN, 0};
        const int ready = poll(&watched, 1, WATCH_MILLISECONDS);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // the child closed its end: it has finished
            record.insert(record.end(), buffer, buffer + got);
            if (record.size() > limits.memoryBytes) {
                stop = Stop::Size;
                break;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            stop = Stop::Time;
            break;
        }
        if (residentBytes(child) > limits.memoryBytes) {
            stop = Stop::Memory;
            break;
        }
    }
    close(fds[0]);
    if (stop != Stop::None)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string megabytes = std::to_string(limits.memoryBytes >> 20);
    switch (stop) {
    case Stop::Time:
        error = path + ": the reader took longer than " + std::to_string(limits.seconds) + " s";
        return false;
    case Stop::Memory:
        error = path + ": the reader ran out of memory (more than " + megabytes + " MB)";
        return false;
    case Stop::Size:
        error = path + ": the reader's result is larger than " + megabytes + " MB";
        return false;
    case Stop::None:
        break;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The processor-time limit ends the child with SIGXCPU.
        if (signal == SIGXCPU)
            error = path + ": the reader took longer than " + std::to_string(limits.seconds) + " s";
        else
            error = path + ": the reader crashed (signal " + std::to_string(signal) + ")";
        return false;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == CHILD_OUT_OF_MEMORY) {
        error = path + ": the reader ran out of memory (more than " + megabytes + " MB)";
        return false;
    }
    if (code == CHILD_REFUSED) {
        error = std::string(record.begin(), record.end());
        record.clear();
        return false;
    }
    if (code != 0) {
        error = path + ": the reader stopped with status " + std::to_string(code);
        record.clear();
        return false;
    }
    return true;
}
