#pragma once
// The program in a terminal: `ornivex COMMAND [OPTIONS]` works on the same files as the window, with the
// same logic, and needs no display: it creates no QGuiApplication.

// Runs the command that the arguments name and answers the process's exit code.
int RunTerminal(int argc, char* argv[]);
