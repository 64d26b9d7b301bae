# Extraction on a large results page and on pages made to be slow for a regular-expression search,
# against a plain scan of the same bytes and the plain Boost search.
add_executable(extract_bench ${CMAKE_CURRENT_LIST_DIR}/extract_bench.cpp)
target_link_libraries(extract_bench PRIVATE ornivex_crawl ornivex_test_support Boost::regex benchmark::benchmark)
