// --timing: where the start-up's time and memory go, phase by phase, printed
// to stderr when the first frame has been presented. Until it is enabled
// nothing is recorded and nothing printed.
#pragma once

void enableStartupTiming();
// Notes the time, the process's processor time and its resident memory at
// the end of the named phase (a literal: the name is kept, not copied).
void markStartupPhase(const char* name);
// Called after every presented frame: the first one ends the start-up and
// prints the table, with the largest parts of the resident memory.
void noteFramePresented();
// Forgets everything and turns the timing off (tests).
void resetStartupTiming();
