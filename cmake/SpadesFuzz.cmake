# libFuzzer targets, built by the "fuzz" preset (clang, SPADES_FUZZ=ON).
#
#   spades_fuzz(NAME DEPS lib1 lib2 ...)
#
# builds fuzz/NAME.cpp (which defines LLVMFuzzerTestOneInput) against the named
# libraries, seeds it from fuzz/corpus/NAME/, and adds the test fuzz_NAME that runs it for
# SPADES_FUZZ_SECONDS (a short, bounded run; scripts/fuzz.sh NAME SECONDS runs a long one).
# Inputs found along the way go to <build>/corpus/NAME, never into the repository.
set(SPADES_FUZZ_SECONDS 8 CACHE STRING "Seconds each fuzz target runs under ctest")
add_custom_target(fuzz)

function(spades_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
  add_test(NAME ${target}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh --built ${CMAKE_BINARY_DIR} ${name} ${SPADES_FUZZ_SECONDS})
  # One fuzzer per core; the fuzzer's own limit ends it, this only catches a hang.
  set_tests_properties(${target} PROPERTIES TIMEOUT 120)
endfunction()
