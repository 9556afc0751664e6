# The readers of other programs' files the book import takes: MARC 21
# (ISO 2709 and MARCXML) and Tellico collections (.tc archives and XML).
svazkovna_add_fuzzer(NAME fuzz_marcfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_marcfile.cpp)
target_link_libraries(fuzz_marcfile PRIVATE svazkovna_import)
svazkovna_add_fuzzer(NAME fuzz_tellico SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tellico.cpp)
target_link_libraries(fuzz_tellico PRIVATE svazkovna_import)
