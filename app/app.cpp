// Placeholder until the application spine lands.
#include "app/app.h"

int runApplication() { return 0; }
