#!/usr/bin/env bash
# coursetool index prints the sample course's stored word indexes; --build on a copy stores
# indexes that print the same.
set -euo pipefail
tool="$1"
course="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"
cd "$work"
"$tool" index "$course" > stored.txt
grep -qx 'Tour' stored.txt
grep -qx 'More' stored.txt
grep -qxP 'tour\t1,2,5' stored.txt
grep -qxP 'arrow\t2,5' stored.txt
# The words of each book come sorted by their bytes.
sed -n '/^Tour$/,/^More$/p' stored.txt | sed '1d;$d' | cut -f1 > words.txt
LC_ALL=C sort -c words.txt
cp "$course" copy.aqc
"$tool" index --build copy.aqc > built.txt
diff stored.txt built.txt
if "$tool" index missing.aqc 2> /dev/null; then exit 1; fi
echo "coursetool index passes"
