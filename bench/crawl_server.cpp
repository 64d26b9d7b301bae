// The search engine of the crawl benchmark: on 127.0.0.1 and the given port it answers every results
// page with LINKS related searches, each a keyword never given before, and logs the moment each request
// arrived (steady clock, nanoseconds). With the style "quoted" the links carry the quotes of a real page
// (the first one's address unquoted), so that the extraction, which reads only the first 30 quotes of
// a block, takes eight of them, as many as a real page lists; with "bare" the links have no quotes and
// all LINKS are taken. It stops by itself after the given number of seconds.
//
//   crawl_server PORT LINKS quoted|bare SECONDS LOGFILE

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/gbk.h"
#include "tests/support/http_server.h"

namespace {

std::string PageOf(int links, bool quoted, long& next) {
  std::string page = "<html><body><div id=\"related\"><h3>" + Gbk("相关搜索") + "</h3><p>";
  const std::string stem = Gbk("运动鞋推荐");
  for (int i = 0; i < links; ++i) {
    if (!quoted) {
      page += "<a class=X_>";
    } else {
      page += i == 0 ? "<a href=/search?q=1 class=\"X\">" : "<a href=\"/search?q=1\" class=\"X\">";
    }
    page += stem + std::to_string(next++) + "</a> ";
  }
  return page + "</p></div></div></body></html>";
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: crawl_server PORT LINKS quoted|bare SECONDS LOGFILE\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int links = std::atoi(argv[2]);
  const bool quoted = std::string(argv[3]) == "quoted";
  const int seconds = std::atoi(argv[4]);
  std::ofstream log(argv[5], std::ios::binary | std::ios::app);
  long next = 0;
  try {
    HttpServer server(
        [&](const std::string&) {
          const auto now = std::chrono::steady_clock::now().time_since_epoch();
          log << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << "\n" << std::flush;
          return HttpServer::Page(PageOf(links, quoted, next));
        },
        static_cast<std::uint16_t>(port));
    std::printf("ready %s\n", server.hostAndPort().c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "crawl_server: cannot serve on 127.0.0.1:%d: %s\n", port, error.what());
    return 1;
  }
  return 0;
}
