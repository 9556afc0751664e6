svazkovna_add_bench(NAME bench_xlsx_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_xlsx_export.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_xlsx_export PRIVATE svazkovna_xlsx)
