#!/bin/sh
# Measures TDbf's key order for the drivers that have one and regenerates
# src/dbase/collation_tables.cpp. Needs fpc and fp-units-db (Debian: fp-compiler fp-units-db).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/measure_collation.pas" "$work/"
(cd "$work" && fpc -O1 measure_collation.pas >/dev/null)
args=""
for ldid in 0x0D 0x0E 0x57 0x58 0x59; do
    timeout 20 "$work/measure_collation" "$ldid" "$work/$ldid" >"$work/walk_$ldid.tsv"
    args="$args $ldid=$work/walk_$ldid.tsv"
done
# shellcheck disable=SC2086
python3 "$here/gen_collation_tables.py" "$here/../../src/dbase/collation_tables.cpp" $args
