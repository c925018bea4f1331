#!/usr/bin/env bash
# coursetool index prints the sample course's stored word indexes; --build on a copy stores
# indexes that print the same; the messages of a damaged course are printed in UTF-8.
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

# The library's messages reach the terminal in UTF-8: one book under four names repeats its
# book id, which is reported once, "… and 2 more" (Windows-1252's 0x85 for the ellipsis).
"$tool" extract "$course" TOUR.NAV A.NAV
for name in B C D; do cp A.NAV "$name.NAV"; done
printf 'A.NAV~B.NAV~C.NAV~D.NAV' > NAV.LST
"$tool" create repeated.aqc NAV.LST A.NAV B.NAV C.NAV D.NAV
"$tool" index repeated.aqc > /dev/null 2> repeated.err
grep -q $'^\xE2\x80\xA6 and 2 more$' repeated.err
echo "coursetool index passes"
