#include "crawl/page_fetch.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScheme = "http://";
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int kMostRedirects = 10;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

// The path and query as they go on the request line. Everything up to the first "#" is sent byte for
// byte, GBK bytes, "&", "=" and "%" included, because the engine reads the raw query. Only blanks and
// control bytes are escaped: unescaped they would end the request line early or start a header of the
// keyword's making.
std::string RequestTarget(std::string_view pathAndQuery) {
  pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find('#'));
  std::string target;
  target.reserve(pathAndQuery.size() + 8);
  if (pathAndQuery.empty() || pathAndQuery.front() != '/') target += '/';
  for (char c : pathAndQuery) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte != 0x7F) {
      target += c;
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    target += '%';
    target += kHex[byte >> 4];
    target += kHex[byte & 0x0F];
  }
  return target;
}

// The address as curl is given it: scheme, host and port as written, then the request target. Nothing
// when the address is not an http address with a host.
std::optional<std::string> CurlAddress(std::string_view url) {
  if (!StartsWithIgnoringCase(url, kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.empty() || authority.front() == ':') return std::nullopt;
  return std::string(kScheme) + std::string(authority) + RequestTarget(rest.substr(authorityEnd));
}

// A parsed address of curl's URL parser, released with it.
class ParsedUrl {
 public:
  ParsedUrl() : url_(curl_url()) {}
  ~ParsedUrl() { curl_url_cleanup(url_); }
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  // A relative reference resolves against what was set before.
  bool Set(const char* url, unsigned int flags) {
    return url_ != nullptr && curl_url_set(url_, CURLUPART_URL, url, flags) == CURLUE_OK;
  }
  std::optional<std::string> Get(CURLUPart part) const {
    char* value = nullptr;
    if (url_ == nullptr || curl_url_get(url_, part, &value, 0) != CURLUE_OK) return std::nullopt;
    std::string copy(value);
    curl_free(value);
    return copy;
  }

 private:
  CURLU* url_;
};

std::optional<std::string> HostOf(const std::string& url) {
  ParsedUrl parsed;
  if (!parsed.Set(url.c_str(), CURLU_PATH_AS_IS)) return std::nullopt;
  return parsed.Get(CURLUPART_HOST);
}

// Whether the address asks for the search engine's own host, the port aside.
bool IsOwnHost(const std::string& url, const Text& ownHost) {
  std::optional<std::string> host = HostOf(url);
  std::optional<std::string> own = HostOf(std::string(kScheme) + ownHost);
  return host && own && host->size() == own->size() && StartsWithIgnoringCase(*host, *own);
}

// Where the response just received sends the fetch: the first Location header of a 3xx response,
// resolved against the address asked for and with its blanks and non-ASCII bytes escaped, as curl's
// own redirect-following does. Nothing when the response is no redirect or the target is no http or
// https address.
std::optional<std::string> RedirectTarget(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  curl_header* location = nullptr;
  char* current = nullptr;
  if (status < 300 || status > 399 ||
      curl_easy_header(handle, "Location", 0, CURLH_HEADER, -1, &location) != CURLHE_OK ||
      curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || current == nullptr) {
    return std::nullopt;
  }
  ParsedUrl target;
  if (!target.Set(current, CURLU_PATH_AS_IS) ||
      !target.Set(location->value, CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_PATH_AS_IS)) {
    return std::nullopt;
  }
  std::optional<std::string> scheme = target.Get(CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return target.Get(CURLUPART_URL);
}

// An address without its port; an IPv4-mapped IPv6 address is the IPv4 address that it maps.
struct IpAddress {
  int family = AF_UNSPEC;
  std::array<unsigned char, 16> bytes{};
  bool operator==(const IpAddress&) const = default;
};

std::optional<IpAddress> IpAddressOf(const sockaddr& address) {
  IpAddress ip;
  if (address.sa_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ip.family = AF_INET;
    std::memcpy(ip.bytes.data(), &v4.sin_addr, 4);
    return ip;
  }
  if (address.sa_family != AF_INET6) return std::nullopt;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
    ip.family = AF_INET;
    std::memcpy(ip.bytes.data(), v6.sin6_addr.s6_addr + 12, 4);
    return ip;
  }
  ip.family = AF_INET6;
  std::memcpy(ip.bytes.data(), v6.sin6_addr.s6_addr, 16);
  return ip;
}

bool IsOwnNetwork(const IpAddress& ip) {
  const auto& b = ip.bytes;
  if (ip.family == AF_INET) {
    return b[0] == 0 || b[0] == 127 || b[0] == 10 || (b[0] == 172 && (b[1] & 0xF0) == 16) ||
           (b[0] == 192 && b[1] == 168) || (b[0] == 169 && b[1] == 254);
  }
  const bool upperZero = std::all_of(b.begin(), b.begin() + 15, [](unsigned char byte) { return byte == 0; });
  return (upperZero && (b[15] == 0 || b[15] == 1)) || (b[0] & 0xFE) == 0xFC ||
         (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);
}

// What one fetch collects while curl runs its callbacks.
struct Transfer {
  std::string body;
  std::size_t maxBodyBytes = 0;
  const std::function<bool()>* stopRequested = nullptr;
  // The request under way asks the own host: the addresses it connects to are the host's own.
  bool askingOwnHost = false;
  std::vector<IpAddress> ownHostAddresses;
  // The request under way follows a redirect, and the redirect rule refused one of its addresses.
  bool followingRedirect = false;
  bool refused = false;

  bool StopRequested() const { return *stopRequested && (*stopRequested)(); }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t arrived = size * count;
  std::size_t room = transfer.maxBodyBytes - transfer.body.size();
  std::size_t taken = std::min(room, arrived);
  transfer.body.append(data, taken);
  // Taking less than arrived makes curl end the transfer: the rest of an oversized body is not read.
  return taken == arrived ? arrived : 0;
}

// Every connection is opened here, after name resolution and before any packet goes out, so the rule
// judges the address actually connected to: a name that resolves into the user's network is caught
// as well as an address written in the Location header.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& transfer = *static_cast<Transfer*>(user);
  sockaddr_storage copy{};
  std::memcpy(&copy, &address->addr, std::min<std::size_t>(address->addrlen, sizeof copy));
  const auto& connected = reinterpret_cast<const sockaddr&>(copy);
  std::optional<IpAddress> ip = IpAddressOf(connected);
  const std::vector<IpAddress>& own = transfer.ownHostAddresses;
  if (transfer.askingOwnHost && ip) transfer.ownHostAddresses.push_back(*ip);
  const bool ownHostAddress = ip && std::find(own.begin(), own.end(), *ip) != own.end();
  if (transfer.followingRedirect && IsOwnNetworkAddress(connected) && !ownHostAddress) {
    transfer.refused = true;
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// curl calls this often while bytes flow and about once a second while none do.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const Transfer*>(user)->StopRequested() ? 1 : 0;
}

long Milliseconds(Clock::duration duration) {
  return std::max<long>(1, static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count()));
}

// The one client of the process. curl_global_init is not thread-safe, so it runs once, inside the
// static's initialisation; each fetch then takes an easy handle of its own, which is what lets several
// workers fetch at once. The client is never torn down: detached workers may still be fetching while
// the process exits.
class HttpClient {
 public:
  HttpClient() {
    ready_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // Set explicitly so that the header does not hang on curl's default.
    headers_ = curl_slist_append(nullptr, "Accept: */*");
  }

  Text Get(std::string address, const FetchLimits& limits) const {
    if (!ready_ || headers_ == nullptr) return Text();
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return Text();
    Transfer transfer;
    transfer.maxBodyBytes = limits.maxBodyBytes;
    transfer.stopRequested = &limits.stopRequested;
    transfer.askingOwnHost = IsOwnHost(address, limits.ownHost);
    Configure(handle, limits, transfer);
    Text page = Follow(handle, std::move(address), Clock::now() + limits.pageTimeout, transfer);
    curl_easy_cleanup(handle);
    return page;
  }

 private:
  // One request per hop, redirects followed here rather than by curl, so that a redirect that is not
  // followed still has its body, and so that one time limit spans all hops.
  static Text Follow(CURL* handle, std::string address, Clock::time_point deadline, Transfer& transfer) {
    std::string redirectBody;
    for (int redirects = 0;; ++redirects) {
      transfer.body.clear();
      transfer.refused = false;
      transfer.followingRedirect = redirects > 0;
      curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
      curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(deadline - Clock::now()));
      // Whatever ended the transfer, the bytes that arrived are the page; a failure before the request
      // went out leaves them empty.
      const CURLcode result = curl_easy_perform(handle);
      transfer.askingOwnHost = false;
      long status = 0;
      curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
      if (transfer.refused && status == 0) return BytesToText(redirectBody);
      // A limit or a stop that ended this response ends the fetch; a redirect whose body alone broke
      // off is followed all the same, as its body would not have been the page.
      const bool ended = result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK ||
                         Clock::now() >= deadline || transfer.StopRequested();
      std::optional<std::string> next =
          ended || redirects == kMostRedirects ? std::nullopt : RedirectTarget(handle);
      if (!next) return BytesToText(transfer.body);
      redirectBody = std::move(transfer.body);
      address = std::move(*next);
    }
  }

  void Configure(CURL* handle, const FetchLimits& limits, Transfer& transfer) const {
    // The target is already what goes on the request line; curl must not remove dot segments from it.
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    // The first request is always http (CurlAddress takes nothing else); a redirect may lead to https.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_);
    // Direct access always, whatever the proxy variables of the environment say.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // Every request opens a connection of its own, so that the redirect rule sees each one.
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // Workers are plain threads; curl must not use signals for its time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeout));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  }

  bool ready_ = false;
  curl_slist* headers_ = nullptr;
};

const HttpClient& Client() {
  static const HttpClient* client = new HttpClient();
  return *client;
}

}  // namespace

Text FetchPageText(const Text& url) {
  return FetchPageText(url, FetchLimits{});
}

Text FetchPageText(const Text& url, const FetchLimits& limits) {
  if (url.empty()) return Text();
  std::optional<std::string> address = CurlAddress(url);
  if (!address) return Text();
  return Client().Get(std::move(*address), limits);
}

bool IsOwnNetworkAddress(const sockaddr& address) {
  std::optional<IpAddress> ip = IpAddressOf(address);
  return !ip || IsOwnNetwork(*ip);
}
