#pragma once
// What this process last wrote to each file: enough to tell that a new content only adds to it, and that
// nobody has changed the file since. A save of a long list that grows by a crawl batch then costs the
// batch, not the list. Used by file_access.cpp only, on the user-interface thread.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// The part that a save of `content` must add at the end of the file `native`, which `file` describes as
// it is now (the empty view when the file holds `content` already); nothing when the whole content
// must be written: the file is not as this process left it, or `content` does not begin with what was
// written.
std::optional<std::string_view> AddedTo(const std::string& native, const struct stat& file,
                                        std::string_view content);

// After a save that succeeded: the file now holds `content`.
void RememberWrite(const std::string& native, std::string_view content);

// After a read: the file, which `file` describes, holds `content` and nothing else.
void RememberContent(const std::string& native, const struct stat& file, std::string_view content);

// After a save that failed: nothing is known of the file any more.
void ForgetWrite(const std::string& native);
