// Failure messages of the format readers: the file's name, then the fault.
#pragma once

#include <string>

inline bool formatFailure(std::string& error, const char* fileName, const std::string& fault)
{
    error = std::string(fileName) + ": " + fault;
    return false;
}
