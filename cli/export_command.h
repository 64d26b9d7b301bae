#pragma once
// `export`: a category's result list (or its seed list) on standard output, for other programs.

#include "cli/command_line.h"

// Reads the file as the window reads it and writes nothing to it; answers the exit code.
int RunExport(const CommandLine& line);
