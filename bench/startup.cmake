svazkovna_add_bench(NAME bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h UI)
