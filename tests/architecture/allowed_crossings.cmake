# Includes kept for now across the layers, each "source -> header" (paths from the project root).
# The report engine still reaches the error type and the event pump in their old folders until
# they move to a base layer beneath it. An entry that no include takes any more fails the test:
# delete it then.
set(allowed_crossings
    "src/output/report/report_render.cpp -> src/output/event_pump.h"
    "src/output/report/report_render.cpp -> src/dbase/error.h")
