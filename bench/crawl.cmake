# The crawl through the real window: a search engine that answers at once with many related searches.
add_executable(crawl_server ${CMAKE_CURRENT_LIST_DIR}/crawl_server.cpp)
target_link_libraries(crawl_server PRIVATE ornivex_test_support)
