/*
 * Forks a child that runs a body and then exits, with one pipe for each direction carrying
 * single-byte steps. Each process picks its own ends by isChild_. Kill sends SIGKILL and Join
 * reaps the child, after which pid_ is -1, so the destructor kills only a child that has not been
 * reaped. RunAsOrdinaryUser drops the groups, the gid and the uid to 65534 inside such a child and
 * returns its exit status.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

ChildProcess::ChildProcess(const std::function<void(ChildProcess&)>& body) {
  if (pipe(toChild_) != 0 || pipe(toParent_) != 0) std::abort();
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    isChild_ = true;
    // A child left behind by a failed test must not outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    body(*this);
    // _exit skips the destructors and atexit handlers of the copied test state.
    _exit(0);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Kill();
  for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
}

void ChildProcess::Signal() {
  const char step = 1;
  const int fd = isChild_ ? toParent_[1] : toChild_[1];
  // A failed write aborts, because the other side would otherwise wait for a step that never
  // comes.
  if (write(fd, &step, 1) != 1) std::abort();
}

bool ChildProcess::Await(std::chrono::milliseconds timeout) {
  pollfd wanted{isChild_ ? toChild_[0] : toParent_[0], POLLIN, 0};
  // A time-out or a poll error gives false.
  if (poll(&wanted, 1, static_cast<int>(timeout.count())) != 1) return false;
  char step = 0;
  return read(wanted.fd, &step, 1) == 1;
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Join();
}

int ChildProcess::Join() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  if (reaped < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CanRunAsOrdinaryUser() {
  return geteuid() == 0;
}

int RunAsOrdinaryUser(const std::function<int()>& body) {
  constexpr uid_t kNobody = 65534;
  ChildProcess child([&](ChildProcess&) {
    // The groups and the gid go before the uid, because after setresuid the process may no longer
    // change them; exit status 125 marks a failed drop.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      _exit(125);
    _exit(body());
  });
  return child.Join();
}
