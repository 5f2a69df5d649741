# Runs one planted-include case of planted_cases.cmake: copies the sources that the layer check
# reads into WORK, adds the case's line, runs the check there and judges its answer.
# Run as: cmake -DROOT=<project> -DWORK=<scratch folder> -DCASE=<name> -P plant_include.cmake
cmake_minimum_required(VERSION 3.21)

include("${CMAKE_CURRENT_LIST_DIR}/planted_cases.cmake")
if(NOT CASE IN_LIST planted_cases)
  message(FATAL_ERROR "no planted case named '${CASE}'")
endif()
set(file "${planted_${CASE}_file}")
set(line "${planted_${CASE}_line}")

file(REMOVE_RECURSE "${WORK}")
foreach(folder src tools bench tests/support)
  get_filename_component(parent "${WORK}/${folder}" DIRECTORY)
  file(COPY "${ROOT}/${folder}" DESTINATION "${parent}" FILES_MATCHING
       PATTERN "*.h" PATTERN "*.hh" PATTERN "*.hpp" PATTERN "*.hxx"
       PATTERN "*.c" PATTERN "*.cc" PATTERN "*.cpp" PATTERN "*.cxx")
endforeach()
file(APPEND "${WORK}/${file}" "\n${line}\n")

set(allowed "${CMAKE_CURRENT_LIST_DIR}/allowed_crossings.cmake")
if(planted_${CASE}_allowed)
  file(WRITE "${WORK}/allowed.cmake"
       "include(\"${allowed}\")\nlist(APPEND allowed_crossings \"${planted_${CASE}_allowed}\")\n")
  set(allowed "${WORK}/allowed.cmake")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -DALLOWED=${allowed}
                        -P "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)

if(planted_${CASE}_passes)
  string(FIND "${out}" "${file}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "'${line}' in ${file} should pass; the check said:\n${out}")
  endif()
else()
  set(expected "${file}: ${line}")
  if(planted_${CASE}_fails_with)
    set(expected "${planted_${CASE}_fails_with}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "'${line}' in ${file} should fail with \"${expected}\"; "
                        "the check ended with ${result} and said:\n${out}")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
