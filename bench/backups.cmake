svazkovna_add_bench(NAME bench_backups SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_backups.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
