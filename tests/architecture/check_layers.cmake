# Fails when a source folder includes a header of a folder it must not see: the layers are
#   dbase <- platform, cardtable <- cards, output <- reference <- app
# and no window sees the engine beyond its error type (output's text writers wrap its code-page
# codec).
# Run as: cmake -DSRC=<project>/src -P check_layers.cmake

set(allowed_dbase "dbase/")
set(allowed_platform "platform/;dbase/error.h")
set(allowed_cardtable "cardtable/;dbase/")
set(allowed_cards "cards/;cardtable/;platform/;dbase/error.h")
set(allowed_output "output/;cardtable/;platform/;dbase/error.h;dbase/codepage.h")
set(allowed_reference "reference/;output/;cardtable/;platform/;dbase/error.h")
set(allowed_app "app/;cards/;output/;reference/;cardtable/;platform/;dbase/error.h")

set(failures "")
foreach(layer dbase platform cardtable cards output reference app)
  file(GLOB_RECURSE sources "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include [\"<]")
    foreach(line ${includes})
      if(line MATCHES "^#include \"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        if(NOT header MATCHES "/")
          continue() # a header beside the source
        endif()
        set(ok FALSE)
        foreach(prefix ${allowed_${layer}})
          string(FIND "${header}" "${prefix}" at)
          if(at EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          list(APPEND failures "${source}: ${line}")
        endif()
      elseif(layer STREQUAL "dbase" AND line MATCHES "^#include <Q")
        list(APPEND failures "${source}: ${line} (the engine knows no Qt)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes across the layers:\n${text}")
endif()
