// Which of the game's formats a file holds, judged by its content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DataFormat { Unknown, Png, Tmf, Lmf, Ani, Mdf, ModIni, Wav, Ogg };

const char* formatName(DataFormat format);

// The format the bytes hold, judged by their content: the one the name's
// extension suggests is tried first, then every other. A binary format must
// read with the game's own reader and its counts must account for every
// byte; taken without its extension, it must hold something as well. A file
// of nothing but zero bytes is none. Unknown when the file is none of the
// game's formats: `error` then says so, names the formats, and adds the
// fault the extension's reader found. Other commands (info for outside
// model files) try their own formats after Unknown.
DataFormat detectFormat(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
