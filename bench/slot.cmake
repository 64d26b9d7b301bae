# A level slot filled by a deep crawl, against building each batch in front of the slot's text.
add_executable(slot_bench ${CMAKE_CURRENT_LIST_DIR}/slot_bench.cpp)
target_link_libraries(slot_bench PRIVATE ornivex_crawl benchmark::benchmark)
