# One place for the compiler strictness every target of the project shares.
add_library(svazkovna_strict INTERFACE)
target_compile_definitions(svazkovna_strict INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS)
target_compile_options(svazkovna_strict INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast)
if(SVAZKOVNA_WERROR)
  target_compile_options(svazkovna_strict INTERFACE -Werror)
endif()
if(SVAZKOVNA_SANITIZE)
  # The standard library checks its own preconditions too (an index past a
  # vector's end, front() of an empty container).
  target_compile_definitions(svazkovna_strict INTERFACE _GLIBCXX_ASSERTIONS)
  target_compile_options(svazkovna_strict INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(svazkovna_strict INTERFACE -fsanitize=address,undefined)
endif()
