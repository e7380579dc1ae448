#include "assets/mdf.h"

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FIELD_END = '^';
constexpr int FIELDS_USED = 4;

// Fills `entry` from one line (without its line end). Only fields closed by
// "^" count; text after the last one is ignored, as are fields past the fourth.
void parseLine(const uint8_t* line, size_t length, MdfEntry& entry)
{
    std::string field;
    int fieldNumber = 1;
    for (size_t i = 0; i < length && fieldNumber <= FIELDS_USED; ++i) {
        if (line[i] != FIELD_END) {
            if (field.size() < MDF_FIELD_MAX)
                field.push_back(static_cast<char>(line[i]));
            continue;
        }
        if (fieldNumber == 1)
            entry.name = field;
        else if (fieldNumber == 4)
            entry.flagged = !field.empty() && field[0] == '1';
        field.clear();
        ++fieldNumber;
    }
}

std::string cleanName(const std::string& name)
{
    std::string clean;
    for (char c : name) {
        if (c == static_cast<char>(CR) || c == static_cast<char>(LF) || c == static_cast<char>(FIELD_END))
            continue;
        if (clean.size() < MDF_FIELD_MAX)
            clean.push_back(c);
    }
    return clean;
}

} // namespace

std::vector<MdfEntry> readMdf(const uint8_t* data, size_t size)
{
    size_t lineFeeds = 0;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == LF)
            ++lineFeeds;
    std::vector<MdfEntry> entries(lineFeeds);

    // A line ends at CR, at CR LF, or at a bare LF, so files saved with any
    // of the usual line ends read the same. The list is as long as the count
    // of LF bytes; lines beyond it (CR-ended lines after the last LF, a last
    // line without any line end) are dropped.
    size_t lineNumber = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < size && lineNumber < entries.size(); ++i) {
        if (data[i] != CR && data[i] != LF)
            continue;
        parseLine(data + lineStart, i - lineStart, entries[lineNumber]);
        ++lineNumber;
        if (data[i] == CR && i + 1 < size && data[i + 1] == LF)
            ++i;
        lineStart = i + 1;
    }
    return entries;
}

std::vector<uint8_t> writeMdf(const std::vector<MdfEntry>& entries, bool zoneList)
{
    std::string text;
    for (const MdfEntry& entry : entries) {
        text += cleanName(entry.name);
        text += "^^^";
        if (zoneList)
            text += entry.flagged ? "1^" : "0^";
        text += "\r\n";
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}
