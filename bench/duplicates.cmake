svazkovna_add_bench(NAME bench_duplicates SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_duplicates.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_duplicates PRIVATE svazkovna_import)
