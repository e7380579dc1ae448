#include <cstdio>

#include "app/app.h"

namespace {
bool dataErrorRaised = false;
std::string dataError;
} // namespace

void reportDataError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    // Only the first fault is shown: it stops the start-up, and later ones
    // are usually its echoes.
    if (dataErrorRaised)
        return;
    dataError = message;
    dataErrorRaised = true;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, DATA_ERROR_TITLE, message.c_str(), mainWindow);
}

bool hasDataError() { return dataErrorRaised; }

const std::string& dataErrorMessage() { return dataError; }

void clearDataError()
{
    dataErrorRaised = false;
    dataError.clear();
}
