# libFuzzer targets, built by the "fuzz" preset (clang, SPADES_FUZZ=ON).
#
#   spades_fuzz(NAME [SECONDS S] [MAX_LEN BYTES] DEPS lib1 lib2 ...)
#
# builds fuzz/NAME.cpp (which defines LLVMFuzzerTestOneInput) against the named libraries,
# seeds it from fuzz/corpus/NAME/, and adds the test fuzz_NAME: a run of S seconds
# (SPADES_FUZZ_SECONDS unless given) on inputs of at most BYTES (65536 unless given).
# scripts/fuzz.sh NAME SECONDS runs one for longer with the same limits. Inputs found
# along the way go to <build>/corpus/NAME, never into the repository.
set(SPADES_FUZZ_SECONDS 8 CACHE STRING "Seconds each fuzz target runs under ctest unless it names its own")
add_custom_target(fuzz)

function(spades_fuzz name)
  cmake_parse_arguments(ARG "" "SECONDS;MAX_LEN" "DEPS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS ${SPADES_FUZZ_SECONDS})
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools
                                               ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  add_dependencies(fuzz ${target})
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    message(FATAL_ERROR "fuzz target ${name} needs a seed corpus in fuzz/corpus/${name}/")
  endif()
  # scripts/fuzz.sh reads the target's input limit from here.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.max_len "${ARG_MAX_LEN}\n")
  add_test(NAME ${target}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh --built ${CMAKE_BINARY_DIR} ${name} ${ARG_SECONDS})
  # The fuzzer's own limit ends it; this only catches a hang.
  set_tests_properties(${target} PROPERTIES TIMEOUT 120)
endfunction()
