#!/usr/bin/env python3
"""Turns the npm package codes-postaux 4.1.2 into data/cities/cities.tsv and its licence notice.

usage: make_cities_tsv.py PACKAGE.tgz OUT_DIR

PACKAGE.tgz is what `npm pack codes-postaux@4.1.2` downloads (tools/cities/update.sh does both
steps). The output is the same bytes on every machine: it depends on the package and this script
only (no locale, no ICU).

cities.tsv: UTF-8 without byte-order mark, LF line ends, one header line
    VILLE  CODEPOSTAL  CODEINSEE  ACHEMINEMENT
then one line per postal-code/commune pair, sorted by city name as a French reader looks it up
(see sort_key), then by postal code and INSEE code. Every name fits Windows-1252, which the
Paradox table needs; the script stops when one does not.
"""
import hashlib
import json
import sys
import tarfile
import unicodedata

PACKAGE_VERSION = "4.1.2"
# npm's integrity for codes-postaux-4.1.2.tgz: a different download is refused.
PACKAGE_SHA512 = (
    "9da495dac79cb74b796265fd1a1420bc10ff78b1ad7616e131212ed9e631ec6c"
    "1ddb3a731f6a98d82408dabe35cdbe7ff7b60eb88c0b55bb87c40d53083b8864"
)
EXPECTED_RECORDS = 35684
FIELDS = ("VILLE", "CODEPOSTAL", "CODEINSEE", "ACHEMINEMENT")

# Primary weights of the characters that are not letters: blanks and punctuation before digits,
# digits before letters, as French dictionaries and directories order names.
PUNCTUATION = {" ": 1, "-": 2, ",": 3, ".": 4, "'": 5, "\u2019": 5, "(": 6, ")": 7}
# Accents, weakest first: a name without accent comes before the accented one.
ACCENTS = {"": 0, "\u0301": 1, "\u0300": 2, "\u0302": 3, "\u0308": 4, "\u0327": 5}
LIGATURES = {"œ": "oe", "Œ": "OE", "æ": "ae", "Æ": "AE"}


def sort_key(name):
    """Three levels compared in turn: letters (accents and case ignored, ligatures spelt out,
    digit runs by their value), then accents, then case (lower before upper)."""
    primary, secondary, tertiary = [], [], []
    chars = "".join(LIGATURES.get(c, c) for c in name)
    i = 0
    while i < len(chars):
        c = chars[i]
        if c.isdigit():
            j = i
            while j < len(chars) and chars[j].isdigit():
                j += 1
            primary.append((1, int(chars[i:j])))
            i = j
            continue
        decomposed = unicodedata.normalize("NFD", c)
        base, marks = decomposed[0], decomposed[1:]
        if base.isalpha():
            primary.append((2, ord(base.lower())))
            secondary.append(ACCENTS.get(marks, 9))
            tertiary.append(0 if base.islower() else 1)
        elif c in PUNCTUATION:
            primary.append((0, PUNCTUATION[c]))
        else:
            sys.exit(f"no sort weight for {c!r} in {name!r}")
        i += 1
    return (primary, secondary, tertiary)


def read_package(path):
    with open(path, "rb") as f:
        digest = hashlib.sha512(f.read()).hexdigest()
    if digest != PACKAGE_SHA512:
        sys.exit(f"{path}: not the expected codes-postaux {PACKAGE_VERSION} package")
    with tarfile.open(path, "r:gz") as tar:
        manifest = json.load(tar.extractfile("package/package.json"))
        if manifest.get("version") != PACKAGE_VERSION:
            sys.exit(f"{path}: version {manifest.get('version')}, expected {PACKAGE_VERSION}")
        entries = json.load(tar.extractfile("package/codes-postaux.json"))
        licence = tar.extractfile("package/LICENSE").read()
    return entries, licence


def check_field(value, what):
    if not value or any(c in value for c in "\t\r\n"):
        sys.exit(f"{what}: empty or holds a TAB or line break: {value!r}")
    try:
        value.encode("cp1252")
    except UnicodeEncodeError:
        sys.exit(f"{what}: {value!r} does not fit Windows-1252")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    entries, licence = read_package(sys.argv[1])
    if len(entries) != EXPECTED_RECORDS:
        sys.exit(f"{len(entries)} records, expected {EXPECTED_RECORDS}")

    rows = []
    for e in entries:
        row = (e["nomCommune"], e["codePostal"], e["codeCommune"], e["libelleAcheminement"])
        for name, value in zip(FIELDS, row):
            check_field(value, name)
        if len(row[1]) != 5 or not row[1].isdigit():
            sys.exit(f"postal code {row[1]!r} is not five digits")
        rows.append(row)
    rows.sort(key=lambda r: (sort_key(r[0]), r[1], r[2], r[3]))

    out_dir = sys.argv[2].rstrip("/")
    with open(f"{out_dir}/cities.tsv", "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(FIELDS) + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    with open(f"{out_dir}/LICENSE.codes-postaux", "wb") as f:
        f.write(licence)
    print(f"{len(rows)} records, {len({r[1] for r in rows})} postal codes", file=sys.stderr)


if __name__ == "__main__":
    main()
