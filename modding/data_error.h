// A data file that cannot be used (missing or malformed model, level or
// animation): the one channel a loader reports it through. The message names
// the file and the fault; it goes to stderr and, the first time, to the
// handler the application installs (an error box), and start-up then stops
// cleanly: no frame runs, and settings.ini and modconfig.ini are still
// written.
#pragma once

#include <string>

using DataErrorHandler = void (*)(const std::string& message);

// Null (the start value) shows nothing beyond stderr: tests and tools.
void setDataErrorHandler(DataErrorHandler handler);

void reportDataError(const std::string& message);
bool hasDataError();
const std::string& dataErrorMessage();
// Forgets the fault and the handler (tests).
void clearDataError();
