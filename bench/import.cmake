# Import of a large older-program file against loading the base it makes.
svazkovna_add_bench(NAME bench_import SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_import.cpp)
# Import of a large CSV table into a new base against loading the base it makes.
svazkovna_add_bench(NAME bench_csvimport SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_csvimport.cpp)
target_link_libraries(bench_csvimport PRIVATE svazkovna_cli_commands)
