/*
 * Decides a file's format from its content, using the extension as the first guess. detectFormat
 * refuses empty and all-zero data, tries the format the extension names, then goes through the
 * others under stricter rules. Each trial runs the format's reader or a simple byte test in
 * readsAs and throws the parsed result away. The caller's error is written only when no format
 * fits.
 */
#include "data_format.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "assets/ani.h"
#include "assets/lmf.h"
#include "assets/ogg_vorbis.h"
#include "assets/tmf.h"
#include "assets/wav.h"
#include "tool_files.h"

// The names appear in error messages and in the list of known formats. Unknown leaves the switch
// for the final return, and without a default label a compiler can warn of an unhandled format.
const char* formatName(DataFormat format)
{
    switch (format) {
    case DataFormat::Png:
        return "PNG image";
    case DataFormat::Tmf:
        return ".tmf model";
    case DataFormat::Lmf:
        return ".lmf level";
    case DataFormat::Ani:
        return ".ani animation";
    case DataFormat::Mdf:
        return ".mdf menu list";
    case DataFormat::ModIni:
        return "mod.ini manifest";
    case DataFormat::Wav:
        return "WAV sound";
    case DataFormat::Ogg:
        return "Ogg Vorbis sound";
    case DataFormat::Unknown:
        break;
    }
    return "unknown format";
}

namespace {

// Both the order of the trials and the order of the printed list. The first match wins, so the PNG
// signature comes first and the two loose text tests come last, after the readers that parse a
// structure.
const DataFormat KNOWN_FORMATS[] = {DataFormat::Png, DataFormat::Tmf, DataFormat::Lmf, DataFormat::Ani,
                                    DataFormat::Wav, DataFormat::Ogg, DataFormat::Mdf, DataFormat::ModIni};

// The formats but PNG carry no signature, so a file is taken for one only when
// the game's reader accepts it and its counts account for every byte (what
// the format's writer would write back is exactly as long). When the name
// gives no format, or another one, the file must also hold something: a
// triangle, a level cell of a layer, an animation group. `guessing` is that
// case.
bool readsAs(DataFormat format, const std::string& path, const std::vector<uint8_t>& bytes, bool guessing,
             std::string& error)
{
    switch (format) {
    case DataFormat::Png: {
        static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (bytes.size() >= 8 && std::memcmp(bytes.data(), SIGNATURE, 8) == 0)
            return true;
        error = path + ": no PNG signature";
        return false;
    }
    case DataFormat::Tmf: {
        TmfModel model;
        if (!readTmf(bytes.data(), bytes.size(), path.c_str(), model, error))
            return false;
        // The length follows from the counts: 4 bytes, 32 for each vertex and 2 for each index. A
        // single triangle with 3 vertices and 3 indices gives 4 + 96 + 6 = 106, and a file of 107
        // bytes is refused.
        const size_t announced = 4 + 32 * model.vertices.size() + 2 * model.indices.size();
        if (bytes.size() != announced) {
            error = path + ": " + std::to_string(bytes.size()) + " bytes where the counts announce " +
                    std::to_string(announced);
            return false;
        }
        if (guessing && model.indices.empty()) {
            error = path + ": a model of no triangles";
            return false;
        }
        return true;
    }
    case DataFormat::Lmf: {
        LmfLevel level;
        if (!readLmf(bytes.data(), bytes.size(), path.c_str(), level, error))
            return false;
        // Writing the parsed level back gives the expected length without repeating the layout
        // here. Only the sizes are compared, not the contents.
        const size_t announced = writeLmf(level).size();
        if (bytes.size() != announced) {
            error = path + ": " + std::to_string(bytes.size()) + " bytes where the level's counts announce " +
                    std::to_string(announced);
            return false;
        }
        // Without cells or layers a level holds nothing that sets it apart from other short data,
        // so it counts only under its own extension.
        if (guessing && (level.layerCount == 0 || level.cellsX == 0 || level.cellsZ == 0)) {
            error = path + ": a level of no cells or no layers";
            return false;
        }
        return true;
    }
    case DataFormat::Ani: {
        AniFile animation;
        if (!readAni(bytes.data(), bytes.size(), path.c_str(), animation, error))
            return false;
        const size_t announced = writeAni(animation).size();
        if (bytes.size() != announced) {
            error = path + ": " + std::to_string(bytes.size()) + " bytes where the animation's counts announce " +
                    std::to_string(announced);
            return false;
        }
        if (guessing && animation.groups.empty()) {
            error = path + ": an animation of no groups";
            return false;
        }
        return true;
    }
    case DataFormat::Wav: {
        // The sound is decoded in full just to learn whether the reader accepts it; unlike the
        // cases above, neither the length nor `guessing` plays a part.
        PcmSound sound;
        return readWav(bytes.data(), bytes.size(), path.c_str(), sound, error);
    }
    case DataFormat::Ogg: {
        PcmSound sound;
        return readOggVorbis(bytes.data(), bytes.size(), path.c_str(), sound, error);
    }
    case DataFormat::Mdf:
    // The caret keeps the two text formats apart: a text with "^" can only be a menu list, and one
    // without it needs a "=" to pass as a manifest. "name=x" is thus a manifest, and "name=x^" a
    // menu list.
    case DataFormat::ModIni: {
        // Text: no zero bytes; a menu list closes its fields with "^".
        if (bytes.empty()) {
            error = path + ": empty";
            return false;
        }
        if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
            error = path + ": not a text file";
            return false;
        }
        const bool carets = std::memchr(bytes.data(), '^', bytes.size()) != nullptr;
        if (format == DataFormat::Mdf && !carets) {
            error = path + ": no \"^\"-closed field";
            return false;
        }
        if (format == DataFormat::ModIni && (carets || std::memchr(bytes.data(), '=', bytes.size()) == nullptr)) {
            error = path + ": no key=value line";
            return false;
        }
        return true;
    }
    case DataFormat::Unknown:
        break;
    }
    return false;
}

std::string knownFormatList()
{
    std::string list;
    for (DataFormat format : KNOWN_FORMATS)
        list += (list.empty() ? "" : ", ") + std::string(formatName(format));
    return list;
}

// The extension is only a hint, which detectFormat tests against the content. Every .ini maps to
// the manifest format, whatever the file is called.
DataFormat formatOfExtension(const std::string& path)
{
    const std::string extension = extensionOf(path);
    if (extension == ".png")
        return DataFormat::Png;
    if (extension == ".tmf")
        return DataFormat::Tmf;
    if (extension == ".lmf")
        return DataFormat::Lmf;
    if (extension == ".ani")
        return DataFormat::Ani;
    if (extension == ".mdf")
        return DataFormat::Mdf;
    if (extension == ".ini")
        return DataFormat::ModIni;
    if (extension == ".wav")
        return DataFormat::Wav;
    if (extension == ".ogg")
        return DataFormat::Ogg;
    return DataFormat::Unknown;
}

} // namespace

DataFormat detectFormat(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string none = path + ": not a file of any format zephyro-tool knows (" + knownFormatList() + ")";
    // A download cut short or a disk block never written reads as zeros,
    // which several readers would take for an empty file of their format.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) {
        error = none + (bytes.empty() ? ": it is empty" : ": its " + std::to_string(bytes.size()) + " bytes are all 0");
        return DataFormat::Unknown;
    }
    const DataFormat named = formatOfExtension(path);
    std::string namedError;
    // With guessing off, a well-formed but empty model, level or animation is accepted under its
    // own extension.
    if (named != DataFormat::Unknown && readsAs(named, path, bytes, false, namedError))
        return named;
    for (DataFormat format : KNOWN_FORMATS) {
        std::string ignored;
        // The named format has already failed the laxer test, so it is not tried again. The faults
        // of these guesses are dropped, since they would say little about the file.
        if (format != named && readsAs(format, path, bytes, true, ignored))
            return format;
    }
    error = none;
    if (named != DataFormat::Unknown) {
        // The fault the extension's reader found, without the name again.
        const std::string prefix = path + ": ";
        // The message already starts with the path, so "a.tmf: a.tmf: fault" is avoided by cutting
        // the prefix. A fault that does not begin with it is kept whole.
        const std::string fault =
            namedError.compare(0, prefix.size(), prefix) == 0 ? namedError.substr(prefix.size()) : namedError;
        error += "; as a " + std::string(formatName(named)) + ": " + fault;
    }
    return DataFormat::Unknown;
}
