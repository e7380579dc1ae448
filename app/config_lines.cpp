/*
 * Cuts a configuration text into numbered lines and passes each to the caller's parser. A message
 * that comes back gets the file name and line number in front. readConfigFile supplies the text,
 * and the line parsers use trimBlanks to clean lines, names and values.
 */
#include "app/config_lines.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "assets/file_bytes.h"

std::string trimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // With blanks only, `first` is npos, and substr would throw on it.
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> parseConfigLines(const std::string& text, const std::string& fileName,
                                          const ConfigLineParser& parseLine)
{
    std::vector<std::string> messages;
    size_t start = 0;
    // A byte order mark, as some editors write, is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // Empty lines are counted too, so the numbers match an editor's. "a\n" is one line: `start`
    // then equals the size and the loop ends.
    for (int lineNumber = 1; start < text.size(); lineNumber++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string message = parseLine(line, lineNumber);
        if (!message.empty())
            messages.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + message);
    }
    return messages;
}

bool readConfigFile(const char* path, const char* fallback, std::string& text)
{
    // With an error code passed, exists does not throw; a check that fails counts as no file.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return false;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(path, bytes, error)) {
        std::fprintf(stderr, "%s; %s\n", error.c_str(), fallback);
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}
