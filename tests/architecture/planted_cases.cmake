# The planted includes: each case adds one line to a file (made if missing) of a copy of the
# project's sources and runs check_layers.cmake on the copy.
#   planted(NAME FILE path LINE text [PASSES] [FAILS_WITH text] [ALLOWED "source -> header"])
# A failing case must name its line as "path: text" (or FAILS_WITH's text instead); a PASSES
# case must not name its file at all. ALLOWED adds one entry to the kept crossings.

set(planted_cases "")
macro(planted name)
  cmake_parse_arguments(CASE "PASSES" "FILE;LINE;FAILS_WITH;ALLOWED" "" ${ARGN})
  list(APPEND planted_cases ${name})
  set(planted_${name}_file "${CASE_FILE}")
  set(planted_${name}_line "${CASE_LINE}")
  set(planted_${name}_passes ${CASE_PASSES})
  set(planted_${name}_fails_with "${CASE_FAILS_WITH}")
  set(planted_${name}_allowed "${CASE_ALLOWED}")
endmacro()

# Sub-folders are layers of their own.
planted(report_sees_no_card_table FILE src/output/report/planted.cpp
        LINE "#include \"cardtable/card_table.h\"")
planted(report_sees_not_the_folder_above FILE src/output/report/planted.cpp
        LINE "#include \"output/grid_text_writer.h\"")
planted(reference_sees_not_cities_beneath FILE src/reference/planted.cpp
        LINE "#include \"reference/cities/cities_model.h\"")
planted(cities_data_sees_no_window FILE src/cities/planted.cpp
        LINE "#include \"reference/cities/villes_form.h\"")
planted(output_reports_keep_the_window_limit FILE src/output/reports/planted.cpp
        LINE "#include \"dbase/table.h\"")
planted(platform_core_sees_no_widgets FILE src/platform/data_folder.cpp
        LINE "#include \"platform/prompts.h\"")
planted(fuzz_sees_the_engine_only FILE src/dbase/fuzz/planted.cpp
        LINE "#include \"cardtable/card_table.h\"")
planted(new_folder_is_judged FILE src/newpart/planted.cpp LINE "#include <vector>"
        FAILS_WITH "src/newpart/planted.cpp: belongs to no unit")

# Any spelling the compiler takes.
planted(blanks_after_the_hash FILE src/cards/planted.cpp LINE "#  include \"app/main_window.h\"")
planted(tab_after_the_hash FILE src/cards/planted.cpp LINE "#\tinclude \"app/main_window.h\"")
planted(indented_include FILE src/cardtable/planted.cpp LINE "    #include \"cards/card_form.h\"")
planted(no_blank_before_the_name FILE src/cardtable/planted.cpp
        LINE "#include\"cards/card_form.h\"")
planted(blanks_before_an_angled_qt_header FILE src/dbase/planted.cpp LINE "#include  <QString>"
        FAILS_WITH "src/dbase/planted.cpp: #include  <QString> (dbase links no Qt)")
planted(angled_project_header FILE src/cardtable/planted.cpp LINE "#include <cards/card_form.h>")
planted(climbing_path FILE src/cards/planted.cpp LINE "#include \"../app/main_window.h\"")

# The tools and the benchmarks, by their link lines.
planted(admin_links_only_the_platform_core FILE tools/vorandel-admin/planted.cpp
        LINE "#include \"platform/prompts.h\"")
planted(file_check_sees_no_demo FILE tools/vorandel-admin/check_planted.cpp
        LINE "#include \"demo_cards.h\"")
planted(file_check_links_no_qt FILE tools/vorandel-admin/table_check.cpp LINE "#include <QFile>"
        FAILS_WITH "tools/vorandel-admin/table_check.cpp: #include <QFile> (check links no Qt)")
planted(cities_writer_sees_no_card_table FILE tools/cities/planted.cpp
        LINE "#include \"cardtable/card_schema.h\"")
planted(report_bench_sees_no_window FILE bench/report_bench.cpp
        LINE "#include \"app/main_window.h\"")
planted(report_bench_links_no_floors FILE bench/report_bench.cpp LINE "#include \"floors.h\"")
planted(new_bench_is_judged FILE bench/planted_bench.cpp LINE "#include <cstdio>"
        FAILS_WITH "bench/planted_bench.cpp: belongs to no unit")

# The base layer: beneath everything, but the engine sees only its error type.
planted(engine_sees_only_the_error_of_the_base FILE src/dbase/planted.cpp
        LINE "#include \"base/text_fold.h\"")
planted(report_sees_the_base_layer FILE src/output/report/planted.cpp
        LINE "#include \"base/event_pump.h\"" PASSES)
planted(window_sees_no_engine FILE src/cards/planted.cpp LINE "#include \"dbase/codepage.h\"")

# The kept crossings: one source's one header, and none left untaken.
planted(kept_crossing_passes FILE src/output/report/planted.cpp
        LINE "#include \"cardtable/card_table.h\"" PASSES
        ALLOWED "src/output/report/planted.cpp -> src/cardtable/card_table.h")
planted(untaken_crossing_fails FILE src/output/report/planted.cpp LINE "#include <vector>"
        ALLOWED "src/output/report/planted.cpp -> src/cardtable/card_table.h"
        FAILS_WITH "no longer taken, remove it: src/output/report/planted.cpp -> src/cardtable/card_table.h")

# What the layers do see stays allowed, in any spelling.
planted(output_sees_the_report_engine FILE src/output/reports/planted.cpp
        LINE "#  include \"output/report/report.h\"" PASSES)
planted(window_sees_the_error_type FILE src/cards/planted.cpp LINE "#include <base/error.h>"
        PASSES)
planted(demo_sees_the_card_schema FILE tools/vorandel-admin/demo_planted.cpp
        LINE "#include \"cardtable/card_schema.h\"" PASSES)
planted(generated_moc_file FILE src/app/planted.cpp LINE "#include \"planted.moc\"" PASSES)
