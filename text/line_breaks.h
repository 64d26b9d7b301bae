#pragma once
// Files written by other programs end their lines in LF alone (every Linux program) or CR alone; the
// system's texts end them in CR LF. A text read from a file goes through WithCrLfLineBreaks before it is
// shown or read line by line, so the boxes show one keyword a line and the commands read the same lines.

#include "text/text.h"

// Every line break becomes CR LF: a CR LF stays, a lone CR or LF becomes CR LF. Line breaks are found as
// the text is scanned by characters: a CR or LF that a lead byte takes as its second byte is part of that
// character and stays as it is, so the lines are those that SplitText finds in the result. A text
// without a lone line break comes back as it was.
Text WithCrLfLineBreaks(Text text);
