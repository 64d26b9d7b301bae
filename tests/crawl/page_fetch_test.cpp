#include "crawl/page_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crawl/related_searches.h"
#include "tests/support/gbk.h"
#include "tests/support/http_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kQuery[] = "/search?ie=gb2312&oe=gb2312&hl=zh-CN&q=";
// A search engine on the public internet, as the redirect rule sees it: none of its addresses is the
// test server's.
constexpr char kPublicHost[] = "search.example";

std::string SearchUrl(const HttpServer& server, const std::string& keyword) {
  return "http://" + server.hostAndPort() + kQuery + keyword;
}

// The whole request as it must reach the server: nothing but these three headers.
std::string ExpectedRequest(const HttpServer& server, const std::string& target) {
  return "GET " + target + " HTTP/1.0\r\nHost: " + server.hostAndPort() +
         "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\nAccept: */*\r\n\r\n";
}

HttpServer::Reply Raw(std::string bytes) {
  HttpServer::Reply reply;
  reply.bytes = std::move(bytes);
  return reply;
}

// A redirect that carries a body of its own.
HttpServer::Reply RedirectTo(const std::string& target, const std::string& body = "moved away") {
  return Raw("HTTP/1.0 302 Found\r\nLocation: " + target +
             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Limits short enough that a test never waits long for a server that does not answer. The redirect rule
// counts the test server as the search engine's own host, so that redirects within it are followed.
FetchLimits ShortLimits(const HttpServer& engine) {
  FetchLimits limits;
  limits.connectTimeout = 2000ms;
  limits.lowSpeedTime = 1s;
  limits.pageTimeout = 5000ms;
  limits.ownHost = engine.hostAndPort();
  return limits;
}

template <typename Fetch>
Clock::duration Timed(Fetch fetch) {
  const Clock::time_point start = Clock::now();
  fetch();
  return Clock::now() - start;
}

struct WireCase {
  const char* name;
  std::string keyword;
  std::string queryOnTheWire;  // what follows "q=" on the request line
};

TEST(PageFetchWire, RequestIsExactlyTheGetWithTheKeywordBytes) {
  HttpServer server([](const std::string&) { return HttpServer::Page("ok"); });
  const std::vector<WireCase> cases = {
      {"GBK bytes unescaped", Gbk("笔记本电脑"), Gbk("笔记本电脑")},
      {"GBK trail bytes that look like \\ and |", Gbk("俓亅"), Gbk("俓亅")},
      {"& = % add parameters unchanged", "a&num=100&x=%41%zz", "a&num=100&x=%41%zz"},
      {"dot segments stay", "/../x/./y", "/../x/./y"},
      {"# ends the target", Gbk("手机#价格"), Gbk("手机")},
      {"leading blank", Gbk(" 手机"), "%20" + Gbk("手机")},
      {"lone LF", "a\nb", "a%0Ab"},
      {"CR LF cannot add a header", "a\r\nX-Injected: 1", "a%0D%0AX-Injected:%201"},
      {"tab and DEL", "a\tb\x7f", "a%09b%7F"},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.Requests().size();
    EXPECT_EQ(FetchPageText(SearchUrl(server, c.keyword)), "ok");
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), ExpectedRequest(server, kQuery + c.queryOnTheWire));
  }
}

TEST(PageFetchWire, ProxyVariablesOfTheEnvironmentAreIgnored) {
  HttpServer server([](const std::string&) { return HttpServer::Page("direct"); });
  HttpServer proxy([](const std::string&) { return HttpServer::Page("through the proxy"); });
  const std::string proxyUrl = "http://" + proxy.hostAndPort();
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
    setenv(name, proxyUrl.c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  Text page = FetchPageText(SearchUrl(server, "a"));
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  EXPECT_EQ(page, "direct");
  EXPECT_TRUE(proxy.Requests().empty());
}

TEST(PageFetchAddress, UnusableAddressesMakeNoRequest) {
  HttpServer server([](const std::string&) { return HttpServer::Page("should not be fetched"); });
  const std::string hostAndPort = server.hostAndPort();
  const std::vector<std::string> addresses = {
      "",
      hostAndPort + kQuery + "a",                // no scheme
      "ftp://" + hostAndPort + "/search?q=a",    // not http
      "https://" + hostAndPort + "/search?q=a",  // not http
      "http://",
      "http:///search?q=a",
      "http://:" + std::to_string(server.port()) + "/search?q=a",
      "http://" + hostAndPort + "x/search?q=a",  // port is not a number
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(FetchPageText(address, ShortLimits(server)), "");
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(PageFetchAddress, AddressWithoutPathAsksForTheRoot) {
  HttpServer server([](const std::string&) { return HttpServer::Page("root"); });
  EXPECT_EQ(FetchPageText("http://" + server.hostAndPort()), "root");
  EXPECT_EQ(FetchPageText("http://" + server.hostAndPort() + "#top"), "root");
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], ExpectedRequest(server, "/"));
  EXPECT_EQ(requests[1], ExpectedRequest(server, "/"));
}

TEST(PageFetchResponse, ErrorStatusPagesAreReadLikeAnyOther) {
  const std::string body = Gbk("<div>相关搜索<a X\">手机</a></div></div>");
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    HttpServer server([&](const std::string&) { return HttpServer::Page(body, status); });
    RelatedSearches related = ExtractRelatedSearches(FetchPageText(SearchUrl(server, "a")));
    EXPECT_TRUE(related.found);
    EXPECT_EQ(related.keywords, std::vector<Text>{Gbk("手机")});
  }
}

TEST(PageFetchResponse, BodyWithoutContentLengthRunsToTheClose) {
  HttpServer server([](const std::string&) { return Raw("HTTP/1.0 200 OK\r\n\r\nup to the close"); });
  EXPECT_EQ(FetchPageText(SearchUrl(server, "a")), "up to the close");
}

TEST(PageFetchResponse, BytesAfterAZeroByteAreDropped) {
  HttpServer server([](const std::string&) { return HttpServer::Page(std::string("before\0after", 12)); });
  EXPECT_EQ(FetchPageText(SearchUrl(server, "a")), "before");
}

TEST(PageFetchResponse, BodyCutByAClosedConnectionIsWhatArrived) {
  HttpServer server([](const std::string&) {
    return Raw("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nonly this much");
  });
  EXPECT_EQ(FetchPageText(SearchUrl(server, "a")), "only this much");
}

TEST(PageFetchRedirects, FollowedUpToTenAndEscapedAsCurlDoes) {
  struct RedirectCase {
    const char* name;
    std::string location;
    std::string targetOnTheWire;
  };
  std::string location;
  HttpServer server([&](const std::string& request) {
    if (request.starts_with("GET /results/page")) return RedirectTo(location, "not this!");
    if (request.starts_with("GET /loop")) return RedirectTo("/loop", "the eleventh redirect");
    return HttpServer::Page("the page");
  });
  const std::string self = "http://" + server.hostAndPort();
  const std::vector<RedirectCase> cases = {
      {"absolute path", "/moved?q=1", "/moved?q=1"},
      {"relative path with dot segments", "x/../y?z", "/results/x/../y?z"},
      {"whole address", self + "/whole", "/whole"},
      {"without scheme", "//" + server.hostAndPort() + "/schemeless", "/schemeless"},
      {"blanks", "/a b?c d", "/a%20b?c+d"},
      {"GBK bytes", "/" + Gbk("手机") + "?q=" + Gbk("手机"), "/%ca%d6%bb%fa?q=%ca%d6%bb%fa"},
      {"fragment", "/frag#part", "/frag"},
  };
  for (const RedirectCase& c : cases) {
    SCOPED_TRACE(c.name);
    location = c.location;
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(FetchPageText(self + "/results/page?q=" + Gbk("手机"), ShortLimits(server)), "the page");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back(), ExpectedRequest(server, c.targetOnTheWire));
  }

  // The first request and ten redirects; the eleventh is not followed, and its body is the page.
  const std::size_t before = server.Requests().size();
  EXPECT_EQ(FetchPageText(self + "/loop", ShortLimits(server)), "the eleventh redirect");
  EXPECT_EQ(server.Requests().size(), before + 11);
}

// A redirect that cannot be followed ends the fetch with its own body.
TEST(PageFetchRedirects, OtherSchemesAndBrokenTargetsAreNotFollowed) {
  std::string location;
  HttpServer server([&](const std::string&) { return RedirectTo(location); });
  for (const std::string& target : {"ftp://" + server.hostAndPort() + "/x", std::string("file:///etc/passwd"),
                                    std::string("/tab\there"), std::string("")}) {
    SCOPED_TRACE(target);
    location = target;
    EXPECT_EQ(FetchPageText(SearchUrl(server, "a"), ShortLimits(server)), "moved away");
  }
  EXPECT_EQ(server.Connections(), 4u);
}

// An engine that sends its http requests on to https must still be reached: the redirected fetch opens
// a TLS connection to the new address (its first byte is a TLS handshake record, 0x16).
TEST(PageFetchRedirects, ARedirectToHttpsIsFollowed) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string secure = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/secure";

  HttpServer server([&](const std::string&) { return RedirectTo(secure, ""); });
  std::thread fetch([&] { EXPECT_EQ(FetchPageText(SearchUrl(server, "a"), ShortLimits(server)), ""); });

  unsigned char first = 0;
  pollfd waiting{listener, POLLIN, 0};
  if (poll(&waiting, 1, 5000) == 1) {
    const int connection = accept(listener, nullptr, nullptr);
    pollfd reading{connection, POLLIN, 0};
    if (poll(&reading, 1, 5000) == 1) {
      EXPECT_EQ(read(connection, &first, 1), 1);
    }
    close(connection);
  }
  fetch.join();
  close(listener);
  EXPECT_EQ(first, 0x16);
}

// A results page that redirects into the user's own machine. With a search host on the public internet,
// no form of a loopback address is connected to, however it is written; the fetch ends with the
// redirect's own body.
TEST(PageFetchRedirects, NotFollowedIntoTheUsersOwnNetwork) {
  HttpServer inside([](const std::string&) { return HttpServer::Page("a service of the user's machine"); });
  const std::string port = std::to_string(inside.port());
  std::string target;
  HttpServer engine([&](const std::string& request) {
    return request.starts_with("GET /search") ? RedirectTo(target)
                                              : HttpServer::Page("the engine's own page");
  });
  const std::vector<std::string> targets = {
      "http://127.0.0.1:" + port + "/admin",
      "https://127.0.0.1:" + port + "/admin",
      "http://localhost:" + port + "/admin",           // a name that resolves to loopback
      "http://[::ffff:127.0.0.1]:" + port + "/admin",  // IPv4-mapped
      "http://2130706433:" + port + "/admin",          // 127.0.0.1 as one number
      "http://0.0.0.0:" + port + "/admin",             // unspecified, reaches this machine
      "http://[::1]:" + port + "/admin",
      "/elsewhere",  // the test server itself: 127.0.0.1 is none of the public host's addresses
  };
  FetchLimits limits = ShortLimits(engine);
  limits.ownHost = kPublicHost;
  for (const std::string& t : targets) {
    SCOPED_TRACE(t);
    target = t;
    EXPECT_EQ(FetchPageText(SearchUrl(engine, "a"), limits), "moved away");
  }
  EXPECT_EQ(inside.Connections(), 0u);
  EXPECT_EQ(engine.Connections(), targets.size());
}

// A search host in the user's own network (the end-to-end tests' engine on 127.0.0.1) may redirect to
// the addresses at which it was reached, on any port; other addresses of the network stay refused.
TEST(PageFetchRedirects, FollowedToTheAddressesOfAnOwnHostInTheUsersNetwork) {
  HttpServer inside([](const std::string&) { return HttpServer::Page("the engine's second port"); });
  HttpServer otherAddress([](const std::string&) { return HttpServer::Page("another machine"); }, 0,
                          "127.0.0.2");
  const std::string port = std::to_string(inside.port());
  std::string target;
  HttpServer engine([&](const std::string& request) {
    return request.starts_with("GET /search") ? RedirectTo(target)
                                              : HttpServer::Page("the engine's own page");
  });
  struct OwnHostCase {
    std::string ownHost;
    std::string firstRequest;
    std::string target;
    std::string page;
  };
  const std::string byName = "localhost:" + std::to_string(engine.port());
  const std::vector<OwnHostCase> cases = {
      {engine.hostAndPort(), SearchUrl(engine, "a"), "/elsewhere", "the engine's own page"},
      {engine.hostAndPort(), SearchUrl(engine, "a"), "http://127.0.0.1:" + port + "/",
       "the engine's second port"},
      {engine.hostAndPort(), SearchUrl(engine, "a"), "http://localhost:" + port + "/",
       "the engine's second port"},
      {engine.hostAndPort(), SearchUrl(engine, "a"), "http://" + otherAddress.hostAndPort() + "/",
       "moved away"},
      {byName, "http://" + byName + kQuery + "a", "http://127.0.0.1:" + port + "/",
       "the engine's second port"},
      {byName, "http://" + byName + kQuery + "a", "http://" + otherAddress.hostAndPort() + "/", "moved away"},
  };
  for (const OwnHostCase& c : cases) {
    SCOPED_TRACE(c.ownHost + " to " + c.target);
    target = c.target;
    FetchLimits limits = ShortLimits(engine);
    limits.ownHost = c.ownHost;
    EXPECT_EQ(FetchPageText(c.firstRequest, limits), c.page);
  }
  EXPECT_EQ(otherAddress.Connections(), 0u);
}

TEST(PageFetchRedirects, DefaultOwnHostIsTheBuildsSearchHost) {
  EXPECT_EQ(FetchLimits{}.ownHost, ORNIVEX_EXPECTED_SEARCH_HOST);
}

TEST(PageFetchRedirects, OwnNetworkAddresses) {
  const std::vector<std::string> own = {"127.0.0.1",
                                        "127.255.255.255",
                                        "10.0.0.0",
                                        "10.255.255.255",
                                        "172.16.0.0",
                                        "172.31.255.255",
                                        "192.168.0.0",
                                        "192.168.255.255",
                                        "169.254.0.0",
                                        "169.254.255.255",
                                        "0.0.0.0",
                                        "0.255.255.255",
                                        "::1",
                                        "::",
                                        "fc00::",
                                        "fdff:ffff::1",
                                        "fe80::",
                                        "febf:ffff::1",
                                        "::ffff:127.0.0.1",
                                        "::ffff:10.1.2.3",
                                        "::ffff:172.20.0.1",
                                        "::ffff:192.168.1.1",
                                        "::ffff:169.254.1.1",
                                        "::ffff:0.0.0.0"};
  const std::vector<std::string> publicAddresses = {"1.0.0.0",
                                                    "8.8.8.8",
                                                    "9.255.255.255",
                                                    "11.0.0.0",
                                                    "126.255.255.255",
                                                    "128.0.0.0",
                                                    "172.15.255.255",
                                                    "172.32.0.0",
                                                    "192.167.255.255",
                                                    "192.169.0.0",
                                                    "169.253.255.255",
                                                    "169.255.0.0",
                                                    "2001:db8::1",
                                                    "2a00:1450::1",
                                                    "fbff::1",
                                                    "fec0::1",
                                                    "::2",
                                                    "::ffff:8.8.8.8"};
  auto isOwn = [](const std::string& text) {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
      v4.sin_family = AF_INET;
      return IsOwnNetworkAddress(reinterpret_cast<const sockaddr&>(v4));
    }
    EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr), 1) << text;
    v6.sin6_family = AF_INET6;
    return IsOwnNetworkAddress(reinterpret_cast<const sockaddr&>(v6));
  };
  for (const std::string& address : own) EXPECT_TRUE(isOwn(address)) << address;
  for (const std::string& address : publicAddresses) EXPECT_FALSE(isOwn(address)) << address;
}

TEST(PageFetchResponse, OversizedBodyIsCutAtTheLimit) {
  const std::string body(5000, 'x');
  HttpServer server([&](const std::string& request) {
    return HttpServer::Page(request.starts_with("GET /exact") ? body.substr(0, 1000) : body);
  });
  FetchLimits limits = ShortLimits(server);
  limits.maxBodyBytes = 1000;
  EXPECT_EQ(FetchPageText(SearchUrl(server, "a"), limits), body.substr(0, 1000));
  EXPECT_EQ(FetchPageText("http://" + server.hostAndPort() + "/exact", limits), body.substr(0, 1000));
}

TEST(PageFetchResponse, DefaultLimitKeepsTheFirstEightMebibytes) {
  const std::size_t limit = FetchLimits{}.maxBodyBytes;
  ASSERT_EQ(limit, 8u * 1024 * 1024);
  std::string body(limit + 100000, 'a');
  for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = 'b';
  HttpServer server([&](const std::string&) { return HttpServer::Page(body); });
  Text page = FetchPageText(SearchUrl(server, "a"));
  ASSERT_EQ(page.size(), limit);
  EXPECT_TRUE(page == std::string_view(body).substr(0, limit));
}

TEST(PageFetchFailure, RefusedConnectionGivesTheEmptyText) {
  std::string url;
  FetchLimits limits;
  {
    // A port that was just free and is closed again: nobody listens there.
    HttpServer gone([](const std::string&) { return HttpServer::Page("gone"); });
    url = SearchUrl(gone, "a");
    limits = ShortLimits(gone);
  }
  EXPECT_EQ(FetchPageText(url, limits), "");
}

// Headers and then one byte at a time, or one header line at a time: each piece comes long before the
// previous one could count as silence.
HttpServer::Reply TrickledBody(const std::string& body, std::chrono::milliseconds gap) {
  HttpServer::Reply reply = HttpServer::Page(body);
  reply.trickleFrom = reply.bytes.size() - body.size();
  reply.trickleGap = gap;
  return reply;
}

HttpServer::Reply TrickledHeaders(std::chrono::milliseconds gap) {
  std::string head = "HTTP/1.0 200 OK\r\n";
  HttpServer::Reply reply;
  reply.trickleFrom = head.size();
  for (int i = 0; i < 300; ++i) head += "X-Slow: " + std::to_string(100 + i) + "\r\n";
  reply.bytes = head + "\r\nbody";
  reply.tricklePiece = 13;  // one header line
  reply.trickleGap = gap;
  return reply;
}

// Servers that would hold a fetch for half a minute or more; each limit ends the fetch well before, with
// what arrived. The time bound tells which limit ended it: without the one under test the fetch would
// go on for 30 s, or up to the other limit (8 s, or 60 s without a byte).
TEST(PageFetchFailure, SlowServersAreGivenUpWithWhatArrived) {
  const std::string body(600, 'b');
  HttpServer::Reply silent;
  silent.neverAnswer = true;
  HttpServer::Reply stalled = Raw("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nfirst part");
  stalled.pauseAfter = 30s;
  struct SlowCase {
    const char* name;
    HttpServer::Reply reply;
    bool byThePageLimit;  // else by the low-speed limit
    std::string page;     // exactly, or (when empty) some bytes of the body
  };
  const std::vector<SlowCase> cases = {
      {"body at 20 bytes a second, above a low-speed limit of 10", TrickledBody(body, 50ms), true, ""},
      {"a header line every 100 ms", TrickledHeaders(100ms), true, ""},
      {"body at 10 bytes a second, below a low-speed limit of 1000", TrickledBody(body, 100ms), false, ""},
      {"a header line every 100 ms, no body byte", TrickledHeaders(100ms), false, ""},
      {"silent after the request", silent, false, ""},
      {"body stalls after its first part", stalled, false, "first part"},
  };
  for (const SlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server([&](const std::string&) { return c.reply; });
    FetchLimits limits = ShortLimits(server);
    // Each limit is far from the other one and from the end of the body (25 s), so that the time alone
    // shows which limit ended the fetch, also on a loaded machine.
    limits.pageTimeout = c.byThePageLimit ? 500ms : 120s;
    limits.lowSpeedBytesPerSecond = c.byThePageLimit ? 10 : 1000;
    limits.lowSpeedTime = c.byThePageLimit ? 120s : 1s;
    Text page;
    const Clock::duration took = Timed([&] { page = FetchPageText(SearchUrl(server, "a"), limits); });
    EXPECT_LT(took, 20s);
    const bool bodyTrickles = c.reply.trickleFrom + body.size() == c.reply.bytes.size();
    if (bodyTrickles) {
      EXPECT_TRUE(body.starts_with(page)) << page;
      EXPECT_FALSE(page.empty());
      EXPECT_LT(page.size(), body.size());
    } else {
      EXPECT_EQ(page, c.page);
    }
  }
}

// The workers' owner asks a fetch to stop (the program is closing): the fetch ends with what arrived,
// here the first 100 bytes that went out at once and what trickled after them.
TEST(PageFetchFailure, StopRequestEndsTheFetchWithWhatArrived) {
  const std::string body(600, 'b');
  std::atomic<bool> answered{false};
  Clock::time_point answeredAt;
  HttpServer server([&](const std::string&) {
    HttpServer::Reply reply = TrickledBody(body, 50ms);
    reply.trickleFrom += 100;
    answeredAt = Clock::now();
    answered = true;
    return reply;
  });
  FetchLimits limits;
  limits.ownHost = server.hostAndPort();
  limits.stopRequested = [&] { return answered && Clock::now() - answeredAt > 300ms; };
  Text page;
  const Clock::duration took = Timed([&] { page = FetchPageText(SearchUrl(server, "a"), limits); });
  EXPECT_LT(took, 20s);  // the body alone would take 30 s, the page limit 2 minutes
  EXPECT_TRUE(body.starts_with(page)) << page;
  EXPECT_GE(page.size(), 100u);
  EXPECT_LT(page.size(), body.size());
}

// Random servers: answers whole, trickled, cut, stalled, silent, or redirects within the engine and into
// the user's own network, at random sizes and speeds and with random limits. No fetch outlasts its page
// limit (allowing for a busy machine), no fetch connects to a refused address, and the page is always
// what arrived of one answer.
TEST(PageFetchProperty, NoServerOutlastsThePageLimitOrReachesARefusedAddress) {
  HttpServer refused([](const std::string&) { return HttpServer::Page("must not be reached"); }, 0,
                     "127.0.0.2");
  const std::vector<std::string> refusedTargets = {
      "http://" + refused.hostAndPort() + "/", "https://" + refused.hostAndPort() + "/",
      "http://[::ffff:127.0.0.2]:" + std::to_string(refused.port()) + "/"};
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  for (int round = 0; round < 14; ++round) {
    std::mutex mutex;  // the engine answers on threads of its own
    std::vector<std::string> bodies;
    std::string engineHost;
    auto answer = [&](const std::string&) {
      std::lock_guard lock(mutex);
      std::string body(static_cast<std::size_t>(pick(1 << pick(19))), static_cast<char>('a' + pick(26)));
      bodies.push_back(body);
      const auto gap = std::chrono::milliseconds(5 + pick(60));
      switch (pick(10)) {
        case 0:
          return HttpServer::Page(body);
        case 1: {
          // Long enough to run for about 20 s.
          HttpServer::Reply reply =
              TrickledBody(std::string(bodies.back().size() + 20000 / gap.count(), 't'), gap);
          bodies.back() = reply.bytes.substr(reply.trickleFrom);
          return reply;
        }
        case 2:
          bodies.back().clear();
          return TrickledHeaders(gap);
        case 3: {
          HttpServer::Reply reply;
          reply.neverAnswer = true;
          return reply;
        }
        case 4: {
          HttpServer::Reply reply = Raw(
              "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size() + 1000) + "\r\n\r\n" + body);
          reply.pauseAfter = 20s;
          return reply;
        }
        case 5:
          return RedirectTo("/next?" + std::to_string(pick(100)), body);
        case 6:
          return RedirectTo("http://" + engineHost + "/again", body);
        case 7:
        case 8:
          return RedirectTo(refusedTargets[static_cast<std::size_t>(pick(3))], body);
        default: {
          HttpServer::Reply reply = RedirectTo("/next", body);
          reply.trickleFrom = reply.bytes.size() - body.size();
          reply.trickleGap = gap;
          return reply;
        }
      }
    };
    HttpServer engine(answer);
    engineHost = engine.hostAndPort();

    FetchLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(50 + pick(300));
    limits.pageTimeout = std::chrono::milliseconds(100 + pick(300));
    limits.lowSpeedBytesPerSecond = pick(2) == 0 ? 10 : 5000;
    limits.lowSpeedTime = pick(2) == 0 ? 1s : 60s;
    const bool publicHost = pick(2) == 0;
    limits.ownHost = publicHost ? kPublicHost : engine.hostAndPort();
    SCOPED_TRACE("round " + std::to_string(round) + ", page limit " +
                 std::to_string(limits.pageTimeout.count()) + " ms, own host " + limits.ownHost);

    Text page;
    const Clock::duration took = Timed([&] { page = FetchPageText(SearchUrl(engine, "a"), limits); });
    // Every server here would keep the fetch 20 s or longer; the margin is for a loaded machine.
    EXPECT_LT(took, limits.pageTimeout + 10s);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(page.empty() || std::any_of(bodies.begin(), bodies.end(),
                                            [&](const std::string& b) { return b.starts_with(page); }))
        << page.size() << " bytes";
    // With a public search host every redirect to the test server is one into the user's network.
    if (publicHost) {
      EXPECT_EQ(engine.Connections(), 1u);
    }
  }
  EXPECT_EQ(refused.Connections(), 0u);
}

TEST(PageFetchConcurrency, WorkersFetchAtTheSameTime) {
  // The server answers none until every worker's request waits for its answer: the fetches overlap, or
  // the server gives up holding and the count below tells.
  constexpr std::size_t kWorkers = 6;
  HttpServer server([](const std::string& request) {
    std::size_t q = request.find("q=") + 2;
    return HttpServer::Page("page " + request.substr(q, request.find(' ', q) - q));
  });
  server.HoldAnswersUntilWaiting(kWorkers);
  std::vector<Text> pages(kWorkers);
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&, i] { pages[i] = FetchPageText(SearchUrl(server, std::to_string(i))); });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(server.MostWaitingAtOnce(), kWorkers);
  for (std::size_t i = 0; i < kWorkers; ++i) EXPECT_EQ(pages[i], "page " + std::to_string(i));
}

}  // namespace
