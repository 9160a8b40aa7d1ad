# The fuzz build (`./kov fuzz`, its own build folder, clang only): every
# unit instrumented for libFuzzer's coverage and under the address and
# undefined-behaviour sanitizers; tests/fuzz links each target with the
# fuzzer's own main.  Without it the targets are built as replay programs
# of their corpus, part of the suite.
option(KOV_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)
if(KOV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KOV_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
