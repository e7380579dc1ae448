// Which of the game's formats a file holds, judged by its content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DataFormat { Unknown, Png, Tmf, Lmf, Ani, Mdf, ModIni, Wav, Ogg };

const char* formatName(DataFormat format);

// The format the bytes read as. The one the name's extension suggests is
// tried first; binary formats must read with the game's own reader, and a
// .tmf must be exactly as long as its counts say. When nothing reads,
// `error` holds the fault the extension's reader found (or "unknown format").
DataFormat detectFormat(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
