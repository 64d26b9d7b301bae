#pragma once
// A full disk without a file system of its own: while a FileSizeLimit lives, no file of this process can
// grow past a number of bytes, and a write beyond that fails as it does on a full disk.

#include <sys/resource.h>

#include <cstddef>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlim_t previous_;
  void (*previousHandler_)(int);
};
