/*
 * Runs a small HTTP/1.0 server in which one accept thread starts a worker thread for each
 * connection. Each worker reads request heads, records them, waits at a barrier, asks the
 * responder for a Reply and sends it, possibly in trickled pieces. The recorded requests, the open
 * connections, the counts, the barrier and stopping_ are shared under mutex_, and changed_ wakes
 * waiters on barrier progress and on shutdown. Destruction stops the accept loop first, then shuts
 * every open connection so that blocked workers return, and then joins them.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kHeadEnd = "\r\n\r\n";

// errno is read at the call, so callers that touch errno must restore it first, as the constructor
// does around close.
[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// MSG_NOSIGNAL turns sending to a closed peer into an error instead of SIGPIPE.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `buffer` holds a whole request head. Its length, or 0 when the connection ended first.
std::size_t ReadRequestHead(int fd, std::string& buffer) {
  for (;;) {
    // Bytes after the head stay in buffer for the next request on the connection; "GET /
    // HTTP/1.0\r\n\r\n" gives 14 + 4 = 18.
    std::size_t end = buffer.find(kHeadEnd);
    if (end != std::string::npos) return end + kHeadEnd.size();
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // A head that is only partly read when the peer closes is dropped.
    if (n <= 0) return 0;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

// Returns when the peer has closed or the server has shut the connection down.
void DiscardUntilEnd(int fd) {
  char chunk[4096];
  for (;;) {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      // The status number is still sent in front of this generic phrase.
      return "Status";
  }
}

}  // namespace

HttpServer::HttpServer(Responder responder, std::uint16_t port, const std::string& address)
    : responder_(std::move(responder)), address_(address) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) Fail("HttpServer: socket");
  int on = 1;
  // SO_REUSEADDR lets a fixed port be bound again soon after an earlier server closed it.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  // With port 0 the kernel picks the port, and getsockname writes it back into bound for port_.
  socklen_t length = sizeof bound;
  if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&bound), length) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    // close may change errno, so it is saved and restored for Fail.
    int error = errno;
    close(listener_);
    const std::string what = "HttpServer: listen on " + address;
    errno = error;
    Fail(what.c_str());
  }
  port_ = ntohs(bound.sin_port);
  // The thread starts last, once listener_ and port_ are set.
  acceptThread_ = std::thread(&HttpServer::AcceptLoop, this);
}

HttpServer::~HttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Shutting the listener down, together with the 50 ms poll, ends AcceptLoop so that join can
  // return.
  shutdown(listener_, SHUT_RDWR);
  acceptThread_.join();
  close(listener_);
  {
    // Wakes every worker blocked on its connection; each closes its own socket.
    std::lock_guard lock(mutex_);
    for (int connection : connections_) shutdown(connection, SHUT_RDWR);
  }
  for (std::thread& worker : workers_) worker.join();
}

std::string HttpServer::hostAndPort() const {
  return address_ + ":" + std::to_string(port_);
}

std::vector<std::string> HttpServer::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t HttpServer::Connections() {
  std::lock_guard lock(mutex_);
  return connectionCount_;
}

void HttpServer::HoldAnswersUntilWaiting(std::size_t count) {
  std::lock_guard lock(mutex_);
  holdUntilWaiting_ = count;
  holding_ = true;
}

std::size_t HttpServer::MostWaitingAtOnce() {
  std::lock_guard lock(mutex_);
  return mostWaiting_;
}

HttpServer::Reply HttpServer::Page(const std::string& body, int status) {
  Reply reply;
  // Page("hi", 404) gives "HTTP/1.0 404 Not Found", then the headers with Content-Length: 2, a
  // blank line and "hi".
  reply.bytes =
      "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) +
      "\r\nContent-Type: text/html; charset=gb2312\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  return reply;
}

void HttpServer::AcceptLoop() {
  while (!stopping_) {
    // A short poll keeps shutting down prompt even where shutdown() does not wake a blocked accept().
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (stopping_) return;
      // On other errors, such as running out of descriptors, a 10 ms sleep keeps the loop from
      // spinning.
      if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::lock_guard lock(mutex_);
    if (stopping_) {
      close(connection);
      return;
    }
    // A long run serves tens of thousands of connections: the threads that ended are joined as it goes.
    for (std::thread::id id : finished_) {
      // A worker records its id as its last step, so join waits only for that thread to return.
      auto worker = std::find_if(workers_.begin(), workers_.end(), [&](const std::thread& t) { return t.get_id() == id; });
      if (worker == workers_.end()) continue;
      worker->join();
      workers_.erase(worker);
    }
    finished_.clear();
    // The connection is listed before its worker starts, so the destructor can always shut it
    // down.
    connections_.push_back(connection);
    ++connectionCount_;
    workers_.emplace_back(&HttpServer::Serve, this, connection);
  }
}

void HttpServer::WaitForTheOthers() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  mostWaiting_ = std::max(mostWaiting_, waiting_);
  // With a count of 3, the first two workers wait and the third clears holding_, which wakes all
  // of them; if too few arrive, each gives up after 5 s and clears holding_ for everyone.
  if (waiting_ >= holdUntilWaiting_) holding_ = false;
  changed_.notify_all();
  if (!changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !holding_ || stopping_; }))
    holding_ = false;
  --waiting_;
}

bool HttpServer::PauseUnlessStopping(Clock::time_point until) {
  std::unique_lock lock(mutex_);
  // False when stopping_ woke the wait, true when the time ran out.
  return !changed_.wait_until(lock, until, [&] { return stopping_.load(); });
}

bool HttpServer::Send(int connection, const Reply& reply) {
  // With trickleFrom 10, tricklePiece 3 and 16 bytes, 10 bytes go at once and then 3 and 3 after
  // gaps; a piece of 0 counts as 1.
  const std::size_t atOnce = std::min(reply.trickleFrom, reply.bytes.size());
  if (!SendAll(connection, reply.bytes.substr(0, atOnce))) return false;
  const std::size_t piece = std::max<std::size_t>(reply.tricklePiece, 1);
  for (std::size_t sent = atOnce; sent < reply.bytes.size(); sent += piece) {
    if (!PauseUnlessStopping(Clock::now() + reply.trickleGap)) return false;
    if (!SendAll(connection, reply.bytes.substr(sent, piece))) return false;
  }
  return true;
}

void HttpServer::Serve(int connection) {
  std::string buffer;
  bool answered = false;
  for (;;) {
    std::size_t headLength = ReadRequestHead(connection, buffer);
    if (headLength == 0) break;
    std::string request = buffer.substr(0, headLength);
    buffer.erase(0, headLength);
    {
      std::lock_guard lock(mutex_);
      // The request is recorded before the barrier and the responder, so Requests shows it even
      // when no reply follows.
      requests_.push_back(request);
    }
    WaitForTheOthers();
    Reply reply;
    {
      // Tests write responders as plain lambdas over their own state; one call at a time keeps them safe.
      std::lock_guard lock(responderMutex_);
      reply = responder_(request);
    }
    if (reply.neverAnswer) {
      // Reads and drops input until the client closes or the destructor shuts the connection down.
      DiscardUntilEnd(connection);
      break;
    }
    if (!Send(connection, reply)) break;
    answered = true;
    PauseUnlessStopping(Clock::now() + reply.pauseAfter);
    if (reply.closeAfter || stopping_) break;
  }
  if (answered && !stopping_) {
    // Closing with unread bytes from the client would reset the connection and could destroy the reply
    // in flight; ending our side first and waiting briefly for the client's close delivers it whole.
    shutdown(connection, SHUT_WR);
    Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
    pollfd readable{connection, POLLIN, 0};
    char chunk[4096];
    // Ends on the client's close, on stopping_, on a poll error, or after 2 s.
    while (!stopping_ && Clock::now() < giveUp && poll(&readable, 1, 20) >= 0) {
      if ((readable.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      if (recv(connection, chunk, sizeof chunk, 0) <= 0) break;
    }
  }
  std::lock_guard lock(mutex_);
  // Removing the descriptor before it is closed keeps the destructor from shutting down a number
  // the system has already given to another socket.
  connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
  close(connection);
  // AcceptLoop joins this thread at its next connection, and the destructor joins any that remain.
  finished_.push_back(std::this_thread::get_id());
}
