svazkovna_add_bench(NAME bench_stats SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stats.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
