// The subcommands of zephyro-tool. Each takes the arguments after its name,
// prints what it did (or its help), and returns the exit status: 0 on
// success, 1 with a message naming the file and the fault on failure.
#pragma once

#include <map>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int runInfo(const Arguments& arguments);
int runValidate(const Arguments& arguments);
int runImportModel(const Arguments& arguments);
int runImportLevel(const Arguments& arguments);
int runExport(const Arguments& arguments);
int runNewMod(const Arguments& arguments);
int runExportCharacter(const Arguments& arguments);
int runImportCharacter(const Arguments& arguments);

// True when the arguments ask for help ("--help" or "-h").
bool wantsHelp(const Arguments& arguments);
// Prints "zephyro-tool: MESSAGE" to stderr and returns 1.
int fail(const std::string& message);
// The value after `option` (the last one given; empty without it) and the
// other arguments in their order. False when the option is last on the line
// with no value, so the command can say so instead of taking it for a file.
bool takeOption(const Arguments& arguments, const std::string& option, std::string& value, Arguments& others);

// Every NAME=VALUE given after `option`, which may come many times
// (--clip NAME=SLOT ...), split at its last "=", VALUE turned by `valueOf`
// into a number (-1: not one it takes), and the other arguments in their
// order. False, with `bad` the mapping as given ("" when the option is last
// on the line), for one without "=" or with a value it does not take.
bool takeMappings(const Arguments& arguments, const std::string& option, int (*valueOf)(const std::string&),
                  std::map<std::string, int>& mappings, Arguments& others, std::string& bad);
