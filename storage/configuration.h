#pragma once
// The 23-line configuration file: 1 depth, 2 delay in milliseconds, 3 not read, 4 to 23 the captions of
// the category buttons 分类1 to 分类20.

#include "storage/file_access.h"

// The lines that a whole configuration file has.
inline constexpr int kConfigurationLines = 23;

// How many lines the configuration file has now, as LoadConfiguration splits it; `outcome` says whether
// it could be read (0 lines when it could not).
int ConfigurationLineCount(ReadOutcome& outcome);

// Lines 1 and 2 into depthText and delayText and the two combo boxes, lines 4 to 23 into the captions.
// A line that the file lacks leaves the empty text (depth, delay) or the caption the button has. The
// second form also answers how many lines it read, and `outcome` whether it could read the file: the very
// file whose values it applied.
void LoadConfiguration();
int LoadConfiguration(ReadOutcome& outcome);

// Rewrites line `lineNumber` with FormatInteger(value), every line ending with CR LF, then reloads;
// true when the file took it. A file that is there but cannot be read is not written, and the
// configuration loaded before stays.
bool UpdateConfigurationLine(int lineNumber, int value);

// The list-entry-chosen handlers of 层次组合框 and 延时组合框; the status line says whether the file took
// the choice.
void ApplyDepthChoice();
void ApplyDelayChoice();
