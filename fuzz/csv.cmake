# The CSV/TSV reader of the book import and its header mapping, fed arbitrary bytes.
svazkovna_add_fuzzer(NAME fuzz_csv SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_csv.cpp)
target_link_libraries(fuzz_csv PRIVATE svazkovna_import)
