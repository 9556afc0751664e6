svazkovna_add_bench(NAME bench_search_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_search_export.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
