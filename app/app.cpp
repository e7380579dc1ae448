// Placeholder until the application spine lands.
#include "app/app.h"

#include <cstdio>

const KeyState* keyboardState = nullptr;

namespace {
bool dataErrorRaised = false;
std::string dataError;
}

void reportDataError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    if (!dataErrorRaised)
        dataError = message;
    dataErrorRaised = true;
}
bool hasDataError() { return dataErrorRaised; }
const std::string& dataErrorMessage() { return dataError; }
void presentFrame() {}
void setGameMode(int32_t) {}

int runApplication() { return 0; }
