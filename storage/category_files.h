#pragma once
// The data directory: the seed file and the result file of each of the twenty categories, mirrored by
// the seed box and the result box. Every change of a box rewrites its file from the box.

#include "text/text.h"

// workingDirectory from the current directory; the configuration path and the files of category 1.
void InitialisePaths();

// The paths of a data directory named by `dataDirectory` (relative to the current directory or
// absolute) instead of "data" under it, with category `number` current: the command line may work on a
// data directory anywhere. Loads nothing and claims nothing.
void InitialisePathsIn(const Text& dataDirectory, int number);

// Makes category `number` (1 to 20) current and loads its two files into the boxes, after taking its
// claim (storage/category_claims.h). A category that another running copy shows is not loaded: a
// message says so, and the current category's button is selected again.
void SelectCategory(int number);

// The number of the current category, read from its result file's path.
int CurrentCategory();

// Loads the current category's seed and result files into the two boxes, every line break as CR LF
// (text/line_breaks.h). An existing file is never rewritten by the load (it is held while its box is
// set); a missing one is created empty. A file that is there but cannot be read leaves its box empty and
// marked (AppState's seedUnread or resultUnread), and no save of that box writes the file until a later
// load reads it.
void LoadCategoryTexts();

// The text-changed handlers of the seed box and of the result box. A save that fails says so in the
// status line, and the box shows a mark (and AppState's seedUnsaved or resultUnsaved holds) until one
// of its saves succeeds. A box whose file could not be read is not saved; the status line says so.
void SaveSeedText();
void SaveResultText();

// The relative paths of category `number`: "data\zz-N.txt" and "data\jg-N.txt".
Text SeedFileOf(int number);
Text ResultFileOf(int number);

// The same files in the data directory `dataDirectory`: "DIR\zz-N.txt" and "DIR\jg-N.txt".
Text SeedFileIn(const Text& dataDirectory, int number);
Text ResultFileIn(const Text& dataDirectory, int number);
