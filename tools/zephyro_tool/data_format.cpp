#include "data_format.h"

#include <cstring>
#include <filesystem>

#include "assets/ani.h"
#include "assets/lmf.h"
#include "assets/ogg_vorbis.h"
#include "assets/tmf.h"
#include "assets/wav.h"
#include "tool_files.h"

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

bool readsAs(DataFormat format, const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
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
        if (bytes.size() == 4 + 32 * model.vertices.size() + 2 * model.indices.size())
            return true;
        error = path + ": " + std::to_string(bytes.size()) + " bytes where the counts announce " +
                std::to_string(4 + 32 * model.vertices.size() + 2 * model.indices.size());
        return false;
    }
    case DataFormat::Lmf: {
        LmfLevel level;
        return readLmf(bytes.data(), bytes.size(), path.c_str(), level, error);
    }
    case DataFormat::Ani: {
        AniFile animation;
        return readAni(bytes.data(), bytes.size(), path.c_str(), animation, error);
    }
    case DataFormat::Wav: {
        PcmSound sound;
        return readWav(bytes.data(), bytes.size(), path.c_str(), sound, error);
    }
    case DataFormat::Ogg: {
        PcmSound sound;
        return readOggVorbis(bytes.data(), bytes.size(), path.c_str(), sound, error);
    }
    case DataFormat::Mdf:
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
    const DataFormat named = formatOfExtension(path);
    std::string namedError;
    if (named != DataFormat::Unknown && readsAs(named, path, bytes, namedError))
        return named;
    const DataFormat order[] = {DataFormat::Png, DataFormat::Tmf, DataFormat::Lmf, DataFormat::Ani,
                                DataFormat::Wav, DataFormat::Ogg, DataFormat::Mdf, DataFormat::ModIni};
    for (DataFormat format : order) {
        std::string ignored;
        if (format != named && readsAs(format, path, bytes, ignored))
            return format;
    }
    error = named != DataFormat::Unknown ? namedError : path + ": unknown format";
    return DataFormat::Unknown;
}
