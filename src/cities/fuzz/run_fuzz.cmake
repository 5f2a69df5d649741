# Builds the libFuzzer target with clang in a build folder of its own and runs it for SECONDS
# over seeds cut from the build's cities table and the committed inputs. Prints "SKIP:" and
# stops when clang or its libFuzzer is missing; fails on any finding (kept in the work folder).
# Run as: cmake -DSOURCE_DIR= -DBUILD_DIR= -DSEEDS_TOOL= -DTABLE= -DCORPUS= -DSECONDS= -P run_fuzz.cmake

find_program(CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
find_program(CLANG NAMES clang clang-16 clang-15 clang-14)
if(NOT CLANGXX OR NOT CLANG)
  message("SKIP: no clang, no libFuzzer run")
  return()
endif()
set(work ${BUILD_DIR}/fuzz-work)
file(MAKE_DIRECTORY ${work}/probe ${work}/seeds ${work}/corpus ${work}/findings)
file(WRITE ${work}/probe/probe.cpp
     "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
execute_process(COMMAND ${CLANGXX} -fsanitize=fuzzer,address probe.cpp -o probe
                WORKING_DIRECTORY ${work}/probe RESULT_VARIABLE probe OUTPUT_QUIET ERROR_QUIET)
if(NOT probe EQUAL 0)
  message("SKIP: ${CLANGXX} has no libFuzzer")
  return()
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja -DCMAKE_C_COMPILER=${CLANG}
          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORANDEL_FUZZ=ON
          -DVORANDEL_SANITIZE=ON
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the clang build of the fuzzer does not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target cities_fuzz -j 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer does not build:\n${out}")
endif()

execute_process(COMMAND ${SEEDS_TOOL} ${TABLE} ${work}/seeds RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no seeds from ${TABLE}")
endif()
file(GLOB kept ${CORPUS}/*)
list(FILTER kept EXCLUDE REGEX "\\.md$")
if(kept)
  file(COPY ${kept} DESTINATION ${work}/corpus)
endif()

# A finding is a crash, a sanitizer report, a run past the time limit (a hang) or one allocation
# above 64 MB: these inputs are a few kilobytes.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(
  COMMAND ${BUILD_DIR}/src/cities/fuzz/cities_fuzz -max_total_time=${SECONDS}
          -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1
          -artifact_prefix=${work}/findings/ ${work}/corpus ${work}/seeds
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCHALL "stat::[a-z_]+: *[0-9]+" stats "${out}")
string(REGEX MATCH "#[0-9]+[^\n]*DONE[^\n]*" done "${out}")
message("${done}")
foreach(s ${stats})
  message("${s}")
endforeach()
if(NOT rc EQUAL 0)
  string(LENGTH "${out}" length)
  if(length GREATER 20000)
    math(EXPR from "${length} - 20000")
    string(SUBSTRING "${out}" ${from} 20000 out)
  endif()
  message(FATAL_ERROR "the fuzzer found an input (in ${work}/findings/):\n${out}")
endif()
