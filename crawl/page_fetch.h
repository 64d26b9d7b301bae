#pragma once
// One HTTP GET of a results page. One client serves every thread of the process.

#include <chrono>
#include <cstddef>
#include <functional>

#include "crawl/search_url.h"
#include "text/text.h"

struct sockaddr;

// Every limit ends the fetch with the bytes that arrived until then, so that no server can hold a
// worker for longer than `pageTimeout`.
struct FetchLimits {
  // No connection within this time: the fetch fails.
  std::chrono::milliseconds connectTimeout{60000};
  // Fewer body bytes a second than this, for `lowSpeedTime` on end, end the transfer: a server that has
  // gone silent, and one that trickles a byte now and then, whether in its headers or in its body.
  // libcurl measures the speed once a second, so the stretch is whole seconds and an end comes up to
  // about a second after it has run out.
  long lowSpeedBytesPerSecond = 10;
  std::chrono::seconds lowSpeedTime{60};
  // The whole fetch, connection and redirects included, takes at most this long.
  std::chrono::milliseconds pageTimeout{120000};
  // The page is at most this many bytes; the rest of a larger body is not read.
  std::size_t maxBodyBytes = 8 * 1024 * 1024;
  // "host" or "host:port" of the search engine. A redirect is not followed to a loopback, private,
  // link-local or unspecified address (see IsOwnNetworkAddress), except to an address at which the
  // first request reached this host: a search engine that runs in the user's own network may redirect
  // within itself.
  Text ownHost = SearchHost();
  // Asked while the transfer runs (at least about once a second): true ends it, with what arrived.
  std::function<bool()> stopRequested;
};

// The response body of any status, up to its first zero byte; the bytes that arrived when a read failed
// or a limit ended the transfer; the empty text when no request could be made. Redirects are followed,
// at most 10, to http and https; a redirect that is not followed (one more than 10, another scheme, an
// address that the redirect rule refuses) leaves its own body as the page. Never fails.
Text FetchPageText(const Text& url);
Text FetchPageText(const Text& url, const FetchLimits& limits);

// The redirect rule's addresses: loopback (127.0.0.0/8, ::1), private (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16, fc00::/7), link-local (169.254.0.0/16, fe80::/10) and unspecified (0.0.0.0/8, ::),
// also in their IPv4-mapped IPv6 forms (::ffff:127.0.0.1). An address of another family counts as one
// of them.
bool IsOwnNetworkAddress(const sockaddr& address);
