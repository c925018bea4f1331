#!/usr/bin/env bash
# coursetool html over the sample course: every visible page, the table of contents, the page
# that opens them and the support files; no text-box document or style file is left, every
# page names its text in UTF-8 and the pages' local links, pictures and frames are there; the
# user's files in the folder are left alone; a cut course fails.
set -euo pipefail
# grep after a pipe reads all of its input (no -q): stopping at the first match would kill a
# writer still writing with SIGPIPE, which pipefail reports as a failure.
tool=$1
course=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"

# The user's own files in the output folder stay as they were: text documents, style files and
# pages beside them are the user's, not the export's.
mkdir "$work/out"
printf 'my notes\r\n' > "$work/out/notes.ter"
printf '<p>my page</p>' > "$work/out/notes.htm"
printf 'my style' > "$work/out/mine.sty"
cp -r "$work/out" "$work/mine"
[ "$("$tool" html "$course" "$work/out" 2>/dev/null)" = Indexp.htm ]
for name in notes.ter notes.htm mine.sty; do
  cmp -s "$work/mine/$name" "$work/out/$name" || { echo "the export touched the user's $name"; exit 1; }
done
if ls -A "$work/out" | grep '^\.' >/dev/null; then echo "work files left behind"; exit 1; fi
cd "$work/out"
for name in Indexp.htm toc.htm kestrin.css userfunctions.htm red_btt_grad.jpg ftv2doc.gif timer.jar \
            lmsaicc6.htm cvLoadingTest.htm; do
  [ -s "$name" ] || [ "$name" = timer.jar ] || { echo "missing $name"; exit 1; }
done
if ls | grep -v -e notes.ter -e mine.sty | grep -iE '\.(ter|sty)$' >/dev/null; then
  echo "text-box files left behind"; exit 1
fi
pages=$(grep -l '<body bgcolor=' ./*.htm | wc -l)
[ "$pages" -ge 10 ] || { echo "only $pages pages"; exit 1; }
# Every page is valid UTF-8 and carries its text boxes in place.
for page in $(grep -l '<body bgcolor=' ./*.htm); do
  iconv -f UTF-8 -t UTF-8 "$page" > /dev/null
  if grep -q KESTRIN_EDITOR "$page"; then echo "$page: text box not in place"; exit 1; fi
done
grep -q 'Welcome to the tour' ./*.htm
# The first page the index opens and every page the table of contents names exist.
first=$(sed -n "s/.*name='PAGE' src='\([^']*\)'.*/\1/p" Indexp.htm)
[ -s "$first" ]
for page in $(grep -o 'showIt(\\"[^\\]*\\")' toc.htm | sed 's/showIt(\\"\(.*\)\\")/\1/'); do
  [ -s "$page" ] || { echo "toc names missing $page"; exit 1; }
done
# Pictures the pages show and the pages their frames show were copied out, and so were the
# pictures those pages show in turn.
sources=$(grep -hoiE "(img|iframe) src=(\"[^\"]*\"|'[^']*')" ./*.htm | sed -E "s/^[^=]*=.(.*).$/\1/" | sort -u)
[ "$(echo "$sources" | grep -c .)" -ge 2 ] || { echo "no pictures or frames found: $sources"; exit 1; }
for source in $sources; do
  case "$source" in http*|about:*) continue ;; esac
  [ -s "$source" ] || { echo "missing $source"; exit 1; }
done
[ -s tour.html ] && [ -s picture.png ] || { echo "the web page or its picture is missing"; exit 1; }
# The web widget's page carries its head script, its body at its place and its onload call.
widget=$(grep -l "<div id='clock'>" ./*.htm)
[ "$(echo "$widget" | wc -l)" = 1 ] || { echo "widget body not written once"; exit 1; }
head=$(sed -n '1,/<\/head>/p' "$widget")
grep -q 'function showTime()' <<<"$head" || { echo "widget head missing"; exit 1; }
grep -qzo 'function WidgetsLoad()[^}]*showTime()' <<<"$head" || { echo "widget onload missing"; exit 1; }
grep -q "<body [^>]*onload='PageLoad(); WidgetsLoad();'" "$widget"
grep -q "<LAYER ID='[A-Za-z]*[0-9]*L' PAGEX=0 PAGEY=0 CLIP=40,130,340,230" "$widget"
# The picture's hotspots: an image map over the picture, each area's click handler, and the
# door's jump to the next page, which exists.
hotspots=$(grep -l "<MAP NAME='IMG0M'>" ./*.htm)
[ -n "$hotspots" ] || { echo "no image map"; exit 1; }
grep -q "USEMAP='#IMG0M'" $hotspots
[ "$(grep -c "<AREA SHAPE='poly' COORDS='[0-9,]*' HREF='#' onclick='IMG0H[01]_Click(event); return false;'" $hotspots)" = 2 ]
grep -q 'function IMG0H0_Click(e) {' $hotspots
grep -q 'function HotspotClick(e, nButton, sEvent, bShift, bCtrl)' $hotspots
door=$(sed -n "s/^function IMG0H0() { GoToPage('\([^']*\)'); }.*/\1/p" $hotspots | tr -d '\r')
[ -s "$door" ] || { echo "the door goes nowhere: '$door'"; exit 1; }
# An unreadable course fails, and so does a course cut short: its pages cannot be exported whole.
if "$tool" html /nonexistent.aqc "$work/none" 2>/dev/null; then exit 1; fi
size=$(stat -c %s "$course")
head -c $((size * 5 / 16)) "$course" > "$work/cut.aqc"
status=0
"$tool" html "$work/cut.aqc" "$work/cut" > /dev/null 2> "$work/cut.err" || status=$?
[ "$status" = 1 ] || { echo "a cut course exported with status $status"; cat "$work/cut.err"; exit 1; }
echo "coursetool html: 1 passed, 0 failed"
