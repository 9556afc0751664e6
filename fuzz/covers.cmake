# A cover as the covers service sends it: arbitrary bytes checked as a
# picture before they are kept.
svazkovna_add_fuzzer(NAME fuzz_covers SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_covers.cpp)
target_link_libraries(fuzz_covers PRIVATE svazkovna_lookup)
