#pragma once
// The commands that work on a category's files as the window's three buttons do, with the same handlers
// on the terminal's surface: crawl (开始抓取), dedup (去除重复) and purify (结果提纯). Each answers its
// exit code.

#include "cli/command_line.h"
#include "cli/terminal_surface.h"
#include "cli/worker_run.h"

// `run` has taken the stop signals since the command began, so that a stop that comes while the files
// are loaded starts nothing.
int RunCrawl(const CommandLine& line, TerminalSurface& surface, WorkerRun& run);
int RunRefining(const CommandLine& line, TerminalSurface& surface, WorkerRun& run);
