svazkovna_add_bench(NAME bench_writers SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_writers.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h UI)
