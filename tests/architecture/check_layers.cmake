# Fails when a source includes a header of a part of the program it must not see.
#
# Each part ("unit") is one library or program of the build: its files, and what it may include,
# which is what its CMake link line brings (PUBLIC links carry over), narrowed where the design is
# stricter than the link: no window sees the engine, but the text codec of the output (and of the
# cities reader) wraps its code pages. The base layer (src/base) is beneath every part; its error type is plain C++, seen by the
# parts without Qt too. A header is seen if it belongs to the unit itself, to a
# unit it sees, or is named there by its path.
#
# An include is read in any spelling the compiler takes (`#  include`, `#include<x>`, leading
# blanks, `"../x.h"`) and resolved as the compiler would: beside the source first, then in the
# include folders of the targets. Every C/C++ file under src/, tools/, bench/ and tests/support/
# belongs to a unit, so that a new folder or program cannot slip past unjudged.
#
# Run as: cmake -DROOT=<project> [-DALLOWED=<file>] -P check_layers.cmake
# ALLOWED names the file of the crossings kept for now (allowed_crossings.cmake beside this one).

cmake_minimum_required(VERSION 3.21)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the project folder) is not set")
endif()
if(NOT ALLOWED)
  set(ALLOWED "${CMAKE_CURRENT_LIST_DIR}/allowed_crossings.cmake")
endif()

# The include folders of the targets, in the order the compiler tries them after the source's own.
set(include_roots src tools/vorandel-admin tools/cities bench tests/support)
set(scanned_roots src tools bench tests/support)

set(units "")
# unit(NAME FILES pattern... [SEES unit-or-header...] [NO_QT])
# A pattern ending in "/" takes its whole folder, sub-folders too; any other is a file name in its
# folder, "*" standing for any part of a name. A file belongs to the unit of its longest pattern.
macro(unit name)
  cmake_parse_arguments(UNIT "NO_QT" "" "FILES;SEES" ${ARGN})
  list(APPEND units ${name})
  set(unit_${name}_files ${UNIT_FILES})
  set(unit_${name}_sees ${UNIT_SEES})
  set(unit_${name}_no_qt ${UNIT_NO_QT})
endmacro()

set(base base base_core)

# The program's libraries, bottom up (src/*/CMakeLists.txt).
unit(base_core FILES src/base/error.h NO_QT)
unit(base FILES src/base/ SEES base_core)
unit(dbase FILES src/dbase/ SEES base_core NO_QT)
unit(dbase_fuzz FILES src/dbase/fuzz/ SEES dbase base_core NO_QT)
unit(platform_core FILES src/platform/data_folder.* src/platform/installed_data.*)
unit(platform FILES src/platform/ SEES platform_core ${base})
unit(cardtable FILES src/cardtable/ SEES dbase ${base})
unit(cards FILES src/cards/ SEES cardtable platform platform_core ${base})
unit(report FILES src/output/report/ SEES ${base})
unit(text_codec FILES src/output/cp1252_text.* SEES ${base} src/dbase/codepage.h)
unit(output FILES src/output/ SEES text_codec report cardtable platform platform_core ${base})
unit(citydata FILES src/cities/ SEES text_codec ${base})
unit(citydata_fuzz FILES src/cities/fuzz/ SEES citydata text_codec ${base})
unit(reference FILES src/reference/
     SEES output text_codec report cardtable platform platform_core ${base})
unit(cities FILES src/reference/cities/
     SEES citydata reference output text_codec report cardtable platform platform_core ${base})
unit(app FILES src/app/ SEES cards cities citydata reference output text_codec report cardtable
                             platform platform_core ${base})
set(whole_app app cards cities citydata text_codec reference output report cardtable platform
              platform_core ${base})

# The tools (tools/*/CMakeLists.txt): they work on the files, so they see the engine whole.
unit(demo FILES tools/vorandel-admin/demo_* SEES dbase cardtable ${base})
unit(check FILES tools/vorandel-admin/table_check.* tools/vorandel-admin/mdx_check.*
                 tools/vorandel-admin/check_* SEES dbase base_core NO_QT)
unit(admin FILES tools/vorandel-admin/ SEES demo check platform_core dbase cardtable ${base})
unit(paradox_writer FILES tools/cities/paradox_writer.* SEES dbase base_core NO_QT)
unit(cities_db FILES tools/cities/ SEES paradox_writer dbase base_core NO_QT)

# The test doubles that benchmarks borrow (tests/support/CMakeLists.txt).
unit(test_support FILES tests/support/ SEES cardtable platform platform_core dbase ${base})

# The benchmarks (bench/CMakeLists.txt): one unit per program, as each links its own set.
unit(bench_floors FILES bench/floors.* bench/floor_bytes.h bench/block_file.* bench/dump_floor.*
                        bench/index_order.* NO_QT)
unit(engine_bench FILES bench/bench.cpp SEES dbase cardtable demo bench_floors ${base})
unit(output_bench FILES bench/output_bench.cpp
     SEES output report cardtable platform platform_core dbase demo bench_floors ${base})
unit(report_bench FILES bench/report_bench.cpp
     SEES output report cardtable platform platform_core dbase demo ${base})
unit(app_bench FILES bench/app_bench.cpp SEES ${whole_app} dbase demo test_support bench_floors)
unit(cities_bench FILES bench/cities_bench.cpp SEES ${whole_app} dbase demo test_support)
unit(assist_bench FILES bench/assist_bench.cpp SEES ${whole_app} dbase demo)
unit(dump_bench FILES bench/dump_bench.cpp SEES demo bench_floors dbase cardtable ${base})
unit(rename_bench FILES bench/rename_flat_out.cpp SEES dbase base_core NO_QT)

include("${ALLOWED}") # sets allowed_crossings: "source -> header" entries
set(used_crossings "")

# Patterns as anchored regular expressions, with their length for "the longest wins".
set(patterns "")
foreach(u ${units})
  foreach(p ${unit_${u}_files})
    string(REPLACE "." "\\." rx "${p}")
    string(REPLACE "*" "[^/]*" rx "${rx}")
    if(p MATCHES "/$")
      set(rx "^${rx}")
    else()
      set(rx "^${rx}$")
    endif()
    string(LENGTH "${p}" length)
    list(APPEND patterns "${length}|${u}|${rx}")
  endforeach()
endforeach()

# The unit of a path relative to ROOT, or "" when none takes it.
function(owner_of path out)
  get_property(known GLOBAL PROPERTY owner_of_${path} SET)
  if(known)
    get_property(best GLOBAL PROPERTY owner_of_${path})
    set(${out} "${best}" PARENT_SCOPE)
    return()
  endif()
  set(best "")
  set(best_length -1)
  foreach(entry ${patterns})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 length)
    list(GET fields 1 u)
    list(GET fields 2 rx)
    if(path MATCHES "${rx}" AND length GREATER best_length)
      set(best ${u})
      set(best_length ${length})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY owner_of_${path} "${best}")
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The header a quoted or angled include names, as a path relative to ROOT; "" for a header from
# outside the project (the system's, Qt's) or a file the build makes (moc output).
function(resolve source_dir header angled out)
  set(found "")
  if(NOT angled AND EXISTS "${source_dir}/${header}")
    set(found "${source_dir}/${header}")
  else()
    foreach(r ${include_roots})
      if(EXISTS "${ROOT}/${r}/${header}")
        set(found "${ROOT}/${r}/${header}")
        break()
      endif()
    endforeach()
  endif()
  if(found)
    cmake_path(SET found NORMALIZE "${found}")
    cmake_path(RELATIVE_PATH found BASE_DIRECTORY "${ROOT}")
    if(found MATCHES "^\\.\\./")
      set(found "")
    endif()
  elseif(NOT angled AND header MATCHES "/")
    # A folder-qualified header the tree does not hold is judged where it would be.
    set(found "src/${header}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(failures "")
set(sources "")
foreach(r ${scanned_roots})
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${r}/*")
  list(APPEND sources ${found})
endforeach()
list(FILTER sources INCLUDE REGEX "\\.(h|hh|hpp|hxx|c|cc|cpp|cxx)$")
list(SORT sources)

set(blank "[ \t]*")
foreach(source ${sources})
  owner_of("${source}" u)
  if(NOT u)
    list(APPEND failures "${source}: belongs to no unit (add it to check_layers.cmake)")
    continue()
  endif()
  get_filename_component(source_dir "${ROOT}/${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^${blank}#${blank}include")
  foreach(line ${lines})
    if(line MATCHES "^${blank}#${blank}include${blank}\"([^\"]+)\"")
      set(angled FALSE)
    elseif(line MATCHES "^${blank}#${blank}include${blank}<([^>]+)>")
      set(angled TRUE)
    else()
      continue() # a macro include
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(angled AND unit_${u}_no_qt AND header MATCHES "^Q")
      list(APPEND failures "${source}: ${line} (${u} links no Qt)")
      continue()
    endif()
    resolve("${source_dir}" "${header}" ${angled} path)
    if(NOT path)
      continue()
    endif()
    owner_of("${path}" to)
    if(to STREQUAL u OR (to AND to IN_LIST unit_${u}_sees) OR path IN_LIST unit_${u}_sees)
      continue()
    endif()
    set(crossing "${source} -> ${path}")
    if(crossing IN_LIST allowed_crossings)
      list(APPEND used_crossings "${crossing}")
      continue()
    endif()
    if(NOT to)
      set(to "no unit")
    endif()
    list(APPEND failures "${source}: ${line} (${u} does not see ${path}, of ${to})")
  endforeach()
endforeach()

foreach(crossing ${allowed_crossings})
  if(NOT crossing IN_LIST used_crossings)
    list(APPEND failures "allowed crossing no longer taken, remove it: ${crossing}")
  endif()
endforeach()

# One plain line each, unwrapped, so that a reader (and the planted-include tests) can find them.
if(failures)
  foreach(failure ${failures})
    message(NOTICE "${failure}")
  endforeach()
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} includes across the layers (listed above)")
endif()
