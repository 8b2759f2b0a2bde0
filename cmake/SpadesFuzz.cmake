# libFuzzer targets, built by the "fuzz" preset (clang, SPADES_FUZZ=ON).
#
#   spades_fuzz(NAME DEPS lib1 lib2 ...)
#
# builds fuzz/NAME.cpp (which defines LLVMFuzzerTestOneInput) against the named libraries,
# seeds it from fuzz/corpus/NAME/ and adds the test fuzz_NAME, a run of SPADES_FUZZ_SECONDS.
# Inputs found along the way go to <build>/corpus/NAME, never into the repository.
set(SPADES_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under ctest")
add_custom_target(fuzz)

function(spades_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  add_dependencies(fuzz ${target})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/corpus/${name} ${CMAKE_BINARY_DIR}/artifacts)
  # The first folder takes what the run finds; the seeds are only read.
  add_test(NAME ${target}
    COMMAND ${target} -max_total_time=${SPADES_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -max_len=4096
            -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/artifacts/${name}-
            ${CMAKE_BINARY_DIR}/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  # The fuzzer's own limit ends it; this only catches a hang.
  set_tests_properties(${target} PROPERTIES TIMEOUT 120)
endfunction()
