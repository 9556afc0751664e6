svazkovna_add_bench(NAME bench_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_open.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h UI)
