#pragma once
// Standard error, where every command speaks in whole lines; on a terminal it also keeps one line at the
// bottom up to date (the crawl's progress), which every other line first clears. Standard output carries
// only what `export` writes. The thread that runs the event loop only.

#include <string>

// True when standard error goes to a terminal.
bool StandardErrorIsTerminal();

// One line of the command's own: "ornivex: " and the line.
void Complain(const std::string& line);

// One line as it stands (a system's text already in UTF-8).
void SayLine(const std::string& line);

// Replaces the self-updating line (a terminal only), cut to the terminal's width.
void ShowProgressLine(const std::string& line);
