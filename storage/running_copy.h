#pragma once
// One running copy per data directory: two copies on the same files would overwrite each other's work.

#include <string>

// Claims the data directory under the current directory for this process until it ends: an advisory
// lock on the directory itself (on the current directory when there is no data directory), which the
// system drops with the process however it ends, so a copy that died leaves nothing behind. Touches no
// file. False when another running copy holds it.
bool ClaimDataDirectory();

// A name for the claimed directory (its device and inode), the same for every copy that starts in it,
// by which the copies find each other. The empty string before a claim.
std::string DataDirectoryKey();
