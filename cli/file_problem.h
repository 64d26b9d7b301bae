#pragma once
// Why a file of a category cannot serve: the window's load opens a seed or result file for reading and
// writing, and loads a file that it cannot open so as an empty list.

#include <string>

// What keeps the file at `native` from being opened for reading and writing, in words for a message
// ("is read-only ..."); the empty string when nothing does (what failed then was the write itself, such
// as on a full disk).
std::string FileProblem(const std::string& native);
