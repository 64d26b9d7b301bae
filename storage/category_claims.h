#pragma once
// Copies side by side on one data directory: each running copy claims the category it shows, and a copy
// shows (and so writes the seed and result file of) only a category that it claims. A claim is an advisory
// lock that the system drops when the process ends, however it ends: a copy that died blocks nothing.
//
// The claims are byte locks on one small file beside the lists, data/.category-claims. Where that file
// cannot be made or written by this user (a data directory the user may not add files to, a file of
// another user), the copy claims the whole data directory instead, as the only copy on it.
//
// User-interface thread only (or the one thread of a program without windows).

#include <string>

// Takes the claim on category `number` (1 to 20) for this process and gives up the one it held. False,
// keeping the claim it held, when another running copy claims that category (or the whole data
// directory). Without a data directory every claim is granted: nothing can be written there.
bool ClaimCategory(int number);

// The same on the data directory at `dataDirectory`, a path as the platform takes it, relative to the
// current directory or absolute: the command line's --data names one anywhere.
bool ClaimCategoryIn(const std::string& dataDirectory, int number);

// At start: claims the lowest-numbered category that no running copy claims and answers its number; 0
// when every category is claimed, and this process then claims none.
int ClaimFirstFreeCategory();

// The category that this process claims on the data directory under the current directory; 0 when it
// claims none there (also without a data directory).
int ClaimedCategory();

// Whether this copy is the one that a later start asks to come to the front when that start finds every
// category claimed. At most one running copy of a data directory is; the first to start after it ended
// takes its place.
bool AnswersLaterStarts();

// A name of the data directory (its device and inode), the same for every copy that starts in it, by
// which the copies find each other; the empty string without a data directory.
std::string DataDirectoryKey();
