#!/usr/bin/env bash
# Downloads codes-postaux 4.1.2 with npm and rewrites data/cities/ from it. Only needed to change
# the delivered data: the build and the tests start from the committed TSV.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent codes-postaux@4.1.2 >/dev/null)
python3 "$root/tools/cities/make_cities_tsv.py" "$work/codes-postaux-4.1.2.tgz" "$root/data/cities"
