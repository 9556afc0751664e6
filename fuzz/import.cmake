# The import of the older program's base file, fed arbitrary bytes.
svazkovna_add_fuzzer(NAME fuzz_import SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_import.cpp)
