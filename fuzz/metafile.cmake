# The Windows metafile renderer and the bitmap decoder, fed arbitrary bytes.
svazkovna_add_fuzzer(NAME fuzz_metafile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_metafile.cpp UI)
