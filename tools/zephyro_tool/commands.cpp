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
