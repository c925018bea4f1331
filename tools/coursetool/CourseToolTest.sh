#!/usr/bin/env bash
# Drives coursetool through its commands: a course made from two files lists them,
# extracts them unchanged and checks clean; a damaged course fails the check; errors exit non-zero.
set -euo pipefail
tool="$1"
corpus="$2"
scores="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"
cd "$work"
printf 'hello\n' > a.txt
head -c 70000 /dev/urandom > b.bin

"$tool" create course.aqc a.txt b.bin
"$tool" list course.aqc > list.txt
grep -q '^a.txt  *6 ' list.txt
grep -q '^b.bin  *70000 ' list.txt
"$tool" extract course.aqc b.bin out.bin
cmp out.bin b.bin
"$tool" check course.aqc | grep -q 'no damage found'

cp "$corpus/../chunkfile/plain-two-chunks" page.pg
"$tool" create pages.aqc page.pg
"$tool" dump pages.aqc page.pg > dump.txt
test "$(grep -c '^OBJECT:' dump.txt)" = 2
grep -q '^};' dump.txt

if "$tool" check "$corpus/chain-loops" > findings.txt; then exit 1; fi
grep -q 'chain loops' findings.txt
if "$tool" extract course.aqc missing.bin out 2> error.txt; then exit 1; fi
grep -q 'holds no file missing.bin' error.txt
if "$tool" list nowhere.aqc 2> /dev/null; then exit 1; fi
if "$tool" 2> /dev/null; then exit 1; fi
# Score files print as their text, the scrambled form unscrambled.
"$tool" scores "$scores/scrambled-with-question-lines" > scores.txt
grep -q '^"Field1","Field2"' scores.txt
grep -q '"Ada","O""Neil"' scores.txt
"$tool" scores "$scores/plain-record-only" | grep -q '66.666667'
if "$tool" scores missing.edf 2> error.txt; then exit 1; fi
grep -q 'cannot read score file missing.edf' error.txt
echo "coursetool commands pass"
