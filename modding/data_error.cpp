#include "modding/data_error.h"

#include <cstdio>

namespace {
bool dataErrorRaised = false;
std::string dataError;
DataErrorHandler dataErrorHandler = nullptr;
} // namespace

void setDataErrorHandler(DataErrorHandler handler) { dataErrorHandler = handler; }

void reportDataError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    // Only the first fault is shown: it stops the start-up, and later ones
    // are usually its echoes.
    if (dataErrorRaised)
        return;
    dataError = message;
    dataErrorRaised = true;
    if (dataErrorHandler)
        dataErrorHandler(message);
}

bool hasDataError() { return dataErrorRaised; }

const std::string& dataErrorMessage() { return dataError; }

void clearDataError()
{
    dataErrorRaised = false;
    dataError.clear();
    dataErrorHandler = nullptr;
}
