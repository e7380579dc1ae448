// The reading shared by the hand-edited files the game reads and never
// writes (controls.ini, audio.ini): the file's text, its lines one by one,
// and each fault as "FILE:LINE: what". What a line means is each file's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

// `text` without the spaces and tabs at either end.
std::string trimBlanks(const std::string& text);

// Reads one line (without its line end) numbered from 1: "" when it was used
// or holds nothing, else what is wrong with it.
using ConfigLineParser = std::function<std::string(const std::string& line, int lineNumber)>;

// Hands every line of `text` to `parseLine` in order, a leading byte order
// mark and a carriage return before each line feed left out; returns its
// messages, each as "FILE:LINE: message".
std::vector<std::string> parseConfigLines(const std::string& text, const std::string& fileName,
                                          const ConfigLineParser& parseLine);

// The whole of `path` into `text`. False when there is no such file, or when
// it cannot be read: that is said on stderr, followed by `fallback` (what is
// used instead).
bool readConfigFile(const char* path, const char* fallback, std::string& text);
