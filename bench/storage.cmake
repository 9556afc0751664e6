svazkovna_add_bench(NAME bench_storage SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_storage.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
