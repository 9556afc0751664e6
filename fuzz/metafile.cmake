# Covers and photos as the program reads them (Windows metafiles, bitmaps
# without a file header and Qt's own formats), fed arbitrary bytes.
svazkovna_add_fuzzer(NAME fuzz_metafile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_metafile.cpp)
target_link_libraries(fuzz_metafile PRIVATE svazkovna_pictures)
