# The printed list as a PDF against loading the base it comes from.
svazkovna_add_bench(NAME bench_print SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_print PRIVATE svazkovna_print)
