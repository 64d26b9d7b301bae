// Other running copies, as far as their claims go: in the current directory, one process for each
// category from FIRST to LAST claims it, and they keep their claims until this program ends (each ends
// with it). Prints "ready" once every claim is taken; ends with 1 when one was refused.
//
//   hold_categories FIRST LAST

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "storage/category_claims.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_categories FIRST LAST\n");
    return 2;
  }
  const int first = std::atoi(argv[1]);
  const int last = std::atoi(argv[2]);
  int ready[2];
  if (pipe(ready) != 0) return 2;
  std::vector<pid_t> holders;
  for (int category = first; category <= last; ++category) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const char answer = ClaimCategory(category) ? 1 : 0;
      if (write(ready[1], &answer, 1) != 1) _exit(2);
      pause();
      _exit(0);
    }
    holders.push_back(pid);
  }
  for (std::size_t i = 0; i < holders.size(); ++i) {
    char answer = 0;
    if (read(ready[0], &answer, 1) != 1 || answer != 1) {
      std::fprintf(stderr, "hold_categories: a claim was refused\n");
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  pause();
  return 0;
}
