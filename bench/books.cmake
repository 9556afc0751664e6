svazkovna_add_bench(NAME bench_books SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_books.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h UI)
