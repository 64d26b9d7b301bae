#pragma once
// The handlers that belong to the main window itself: filling it in at start-up, and the copy and the
// hint of the two boxes.

#include "seam/controls.h"

// The window's created event: paths, welcome line, the nine balloon tips, configuration, and the
// category that this copy claimed at start (category 1 when it claimed none).
void InitialiseMainWindow();

// A double click on 关键词编辑框 or 一级结果框: the box's text to the clipboard, a message, a status.
void CopyBoxToClipboard(Control box);

// The left mouse button went down on 关键词编辑框 or 一级结果框: the box's hint in the status line.
void ShowBoxHint(Control box);

// The main window is about to close; true to let it. A box whose last save failed is saved once more;
// when that fails too and the box holds text, the user is asked whether to close and lose it: the only
// question on closing. A box whose file could not be read is not saved and asks nothing.
bool ConfirmCloseMainWindow();

// A category button was clicked; true to go on to the category (SelectCategory). A box whose last save
// failed is saved once more; when that fails too and the box holds text, the user is asked whether to
// leave it and lose it; on No the current category's button is selected again.
bool ConfirmLeavingCategory();

// A start that finds every category of its data directory claimed by running copies: tells the user.
void ReportEveryCategoryClaimed();

