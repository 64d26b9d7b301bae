#pragma once
// A small HTTP server for tests: it records the raw bytes of every request and answers each one as the
// test's responder says, quickly, slowly or not at all. It listens on 127.0.0.1 and an ephemeral port
// unless told otherwise, and stops (closing every connection) when destroyed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpServer {
 public:
  struct Reply {
    std::string bytes;                        // sent as they stand: status line, headers and body
    bool closeAfter = true;                   // close the connection once the bytes are sent
    bool neverAnswer = false;                 // read the request, send nothing, keep the connection open
    std::chrono::milliseconds pauseAfter{0};  // keep the connection open this long after sending
    // From this offset on, the bytes go out in pieces of `tricklePiece` bytes with `trickleGap` before
    // each piece: a slow server, or one that keeps a client busy on purpose.
    std::size_t trickleFrom = std::string::npos;
    std::size_t tricklePiece = 1;
    std::chrono::milliseconds trickleGap{0};
  };
  // Called with the raw request (everything up to and including the blank line that ends it), one call
  // at a time even when several connections are open.
  using Responder = std::function<Reply(const std::string& rawRequest)>;

  // `address` is a numeric IPv4 address on this machine, such as another loopback address.
  explicit HttpServer(Responder responder, std::uint16_t port = 0, const std::string& address = "127.0.0.1");
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "ADDRESS:PORT"
  std::string hostAndPort() const;
  // The raw requests received so far, oldest first.
  std::vector<std::string> Requests();
  // The connections accepted so far, whether or not a request came on them.
  std::size_t Connections();

  // From now on every answer waits until `count` requests wait for theirs at the same time. A server
  // whose clients never get that far gives up waiting after 5 s and answers at once from then on.
  void HoldAnswersUntilWaiting(std::size_t count);
  // The most requests that have waited for their answers at the same time.
  std::size_t MostWaitingAtOnce();

  // A complete response with the given status and body, with Content-Length.
  static Reply Page(const std::string& body, int status = 200);

 private:
  void AcceptLoop();
  void Serve(int connection);
  void WaitForTheOthers();
  bool Send(int connection, const Reply& reply);
  // Sleeps until `until` unless the server stops first; false when it stopped.
  bool PauseUnlessStopping(std::chrono::steady_clock::time_point until);

  Responder responder_;
  std::string address_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex responderMutex_;        // held while the responder runs
  std::mutex mutex_;                 // guards everything below
  std::condition_variable changed_;  // stopping, or another request waiting for its answer
  std::vector<std::string> requests_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  std::vector<std::thread::id> finished_;  // workers that have ended and wait to be joined
  std::size_t connectionCount_ = 0;
  std::size_t holdUntilWaiting_ = 0;
  bool holding_ = false;
  std::size_t waiting_ = 0;
  std::size_t mostWaiting_ = 0;
};
