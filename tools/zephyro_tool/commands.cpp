/*
 * Shared helpers for the subcommands' arguments. The two take functions separate an option from
 * the remaining arguments, which they append to `others`, so a command can call them in turn,
 * feeding one's leftovers to the next.
 */
#include "commands.h"

#include <cstdio>

bool wantsHelp(const Arguments& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "zephyro-tool: %s\n", message.c_str());
    return 1;
}

bool takeOption(const Arguments& arguments, const std::string& option, std::string& value, Arguments& others)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            others.push_back(arguments[i]);
            continue;
        }
        if (i + 1 == arguments.size())
            return false;
        // The next argument is taken as the value whatever it looks like, and a repeated option
        // overwrites it.
        value = arguments[++i];
    }
    return true;
}

bool takeMappings(const Arguments& arguments, const std::string& option, int (*valueOf)(const std::string&),
                  std::map<std::string, int>& mappings, Arguments& others, std::string& bad)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            others.push_back(arguments[i]);
            continue;
        }
        const std::string mapping = i + 1 < arguments.size() ? arguments[++i] : std::string();
        // Splitting at the last "=" lets names contain one: "a=b=3" maps "a=b" to the value of
        // "3". A missing argument becomes "", which has no "=" and so fails below.
        const size_t equals = mapping.rfind('=');
        const int value = equals == std::string::npos ? -1 : valueOf(mapping.substr(equals + 1));
        if (value < 0) {
            bad = mapping;
            return false;
        }
        mappings[mapping.substr(0, equals)] = value;
    }
    return true;
}
