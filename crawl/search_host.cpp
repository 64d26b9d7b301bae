#include "crawl/search_url.h"

#ifndef ORNIVEX_SEARCH_HOST
#error "ORNIVEX_SEARCH_HOST must name the search engine's host"
#endif

// Alone in its file: the end-to-end tests' build of the program links a definition of its own in its
// place, and nothing else of the crawl is built twice for it.
Text SearchHost() {
  return ORNIVEX_SEARCH_HOST;
}
