#!/usr/bin/env bash
# coursetool scorm and html --aicc over the sample course: the package is a sound zip whose
# manifest has the structure of a SCORM 1.2 manifest and lists what the package holds, the
# course description tells its own size, and the AICC files come with the HTML pages; a cut or
# damaged course is refused.
set -euo pipefail
tool=$1
course=$2
schema=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The export has nothing to report on the sample course: it neither opens nor plays the media of
# the pages it writes.
"$tool" scorm "$course" "$work/tour.zip" 2> "$work/scorm.err"
if [ -s "$work/scorm.err" ]; then cat "$work/scorm.err"; exit 1; fi
unzip -tq "$work/tour.zip"
mkdir "$work/x"
(cd "$work/x" && unzip -q ../tour.zip)
xmllint --noout --nonet --schema "$schema" "$work/x/imsmanifest.xml"
xmllint --noout --nonet "$work/x/course.xml"
# Every file the manifest lists is in the package.
grep -o '<file href="[^"]*"' "$work/x/imsmanifest.xml" | sed 's/<file href="//; s/"$//' | while read -r href; do
  [ -f "$work/x/$href" ] || { echo "listed but not packed: $href"; exit 1; }
done
size=$(sed -n 's/.*<size>\([0-9]*\)<\/size>.*/\1/p' "$work/x/course.xml")
[ "$size" = "$(stat -c %s "$work/x/course.xml")" ] || { echo "course.xml says $size bytes"; exit 1; }
grep -q 'src="Indexp.htm"' "$work/x/scolaunch.htm"
# The web page a page's frame shows goes into the package with the picture it shows.
[ -s "$work/x/tour.html" ] && [ -s "$work/x/picture.png" ] || { echo "the web page or its picture is not packed"; exit 1; }

# A course cut short is refused, and no package is written.
size=$(stat -c %s "$course")
head -c $((size * 5 / 16)) "$course" > "$work/cut.aqc"
if "$tool" scorm "$work/cut.aqc" "$work/cut.zip" 2>/dev/null; then echo "a cut course was packaged"; exit 1; fi
[ ! -e "$work/cut.zip" ] || { echo "a package of a cut course was written"; exit 1; }
# So is a course whose every page is stored compressed but holds data that does not expand: the
# pages would be packaged empty.
mkdir "$work/files"
"$tool" list "$course" | awk '{print $1}' > "$work/names"
while read -r name; do
  if [[ $name == *.PG ]]; then
    { printf '!\x64\0\0\0\x10\0\0\0'; printf 'not deflate data'; } > "$work/files/$name"
  else
    "$tool" extract "$course" "$name" "$work/files/$name"
  fi
done < "$work/names"
(cd "$work/files" && xargs "$tool" create ../damaged.aqc < ../names)
status=0
"$tool" scorm "$work/damaged.aqc" "$work/damaged.zip" 2> "$work/damaged.err" || status=$?
[ "$status" = 1 ] || { echo "a course of damaged pages was packaged with status $status"; exit 1; }
grep -q '^coursetool: Unable to read the page "' "$work/damaged.err" || { cat "$work/damaged.err"; exit 1; }
[ ! -e "$work/damaged.zip" ] || { echo "a package of damaged pages was written"; exit 1; }

# A course whose file name holds control characters, which XML cannot hold, still gives a
# well-formed package.
odd="$work/"$'Safe\x01ty\x1b'".aqc"
cp "$course" "$odd"
"$tool" scorm "$odd" "$work/odd.zip"
mkdir "$work/odd"
(cd "$work/odd" && unzip -q ../odd.zip)
xmllint --noout --nonet --schema "$schema" "$work/odd/imsmanifest.xml"
xmllint --noout --nonet "$work/odd/course.xml"
[ "$(xmllint --nonet --xpath 'string(//*[local-name()="title"])' "$work/odd/imsmanifest.xml")" = "Safe?ty?" ]

# A failed export leaves an older archive as it was.
echo older > "$work/old.zip"
if "$tool" scorm /nonexistent.aqc "$work/old.zip" 2>/dev/null; then exit 1; fi
[ "$(cat "$work/old.zip")" = older ]
# A temporary folder the environment names but that is not there is said, not a crash.
status=0
TMPDIR="$work/missing" "$tool" scorm "$course" "$work/new.zip" 2> "$work/temp.err" || status=$?
[ "$status" = 1 ] || { echo "exit status $status"; cat "$work/temp.err"; exit 1; }
grep -q 'Cannot create a temporary folder.' "$work/temp.err"

mkdir "$work/html"
"$tool" html --aicc "$course" "$work/html" > /dev/null
for ext in CST ORT AU DES CRS; do [ -f "$work/html/tour.$ext" ]; done
grep -q '"Indexp.htm"' "$work/html/tour.AU"
echo "coursetool scorm: 1 passed, 0 failed"
