# Import of a large older-program file against loading the base it makes.
svazkovna_add_bench(NAME bench_import SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_import.cpp)
