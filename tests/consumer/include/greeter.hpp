#pragma once

// Scans argv with the greeter's own options and writes the greeting or the diagnostic;
// returns the exit status.
int greet(int argc, const char* const* argv);
