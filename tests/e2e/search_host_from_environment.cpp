// The search host of the end-to-end tests' build of the program: the address of the test's own search
// engine, which listens on a port chosen when the test runs. The product's host is a build constant
// (crawl/search_host.cpp); this definition takes its place in the program that the tests drive, so
// that every test can start its engine on a free port and two test runs never share one.

#include <cstdio>
#include <cstdlib>

#include "crawl/search_url.h"

Text SearchHost() {
  if (const char* host = std::getenv("ORNIVEX_E2E_SEARCH_HOST"); host != nullptr && *host != '\0') return host;
  // Without the test's engine, no request may leave for a real one: this name never resolves.
  std::fprintf(stderr, "ornivex_e2e: ORNIVEX_E2E_SEARCH_HOST is not set\n");
  return "search-host-not-set.invalid";
}
