#!/usr/bin/env bash
# coursetool export, cv and rewrite over the sample course: the package is a sound zip whose
# XML files parse, the cv document carries the course's texts, and the course written back
# reads as the same cv document.
set -euo pipefail
tool=$1
course=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" export "$course" "$work/tour.zip"
unzip -tq "$work/tour.zip"
entries=$(unzip -Z1 "$work/tour.zip")
# The list goes to grep as a here-string, not through a pipe: grep -q stops at its first match,
# and a writer still writing into the pipe then dies of SIGPIPE, which pipefail reports as a
# failure whenever the machine is slow enough for the writer to lag behind.
[ "$(head -1 <<<"$entries")" = content.xml ]
[ "$(tail -1 <<<"$entries")" = manifest.mf ]
for name in media.xml externalcontent.xml; do grep -qx "$name" <<<"$entries"; done
if grep -q '/\|\\\|\.\.' <<<"$entries"; then echo "entry name with a folder part"; exit 1; fi
mkdir "$work/x"
(cd "$work/x" && unzip -q ../tour.zip)
for name in content.xml media.xml externalcontent.xml manifest.mf; do
  xmllint --noout --nonet "$work/x/$name"
done

# An older archive survives a failed export (an unreadable course).
echo older > "$work/old.zip"
if "$tool" export /nonexistent.aqc "$work/old.zip" 2>/dev/null; then exit 1; fi
[ "$(cat "$work/old.zip")" = older ]

"$tool" cv "$course" "$work/a.xml"
xmllint --noout --nonet "$work/a.xml"
# The cv document holds the course's texts, and so does the course written back.
grep -q 'Welcome to the tour\.' "$work/a.xml"
"$tool" rewrite "$course" "$work/new.aqc"
"$tool" check "$work/new.aqc" > /dev/null
"$tool" cv "$work/new.aqc" "$work/b.xml"
grep -q 'Welcome to the tour\.' "$work/b.xml"
# Object ids carry the second they were made in; everything else is the same.
mask() { sed -E 's/([0-9A-F]{12})[0-9A-F]{8}(01[0-9A-F]{10})/\1--------\2/g' "$1"; }
diff <(mask "$work/a.xml") <(mask "$work/b.xml")
# No command writes over the course it reads, whatever name the course is given there; an older
# cv document survives a failed one, as an older archive does.
cp "$course" "$work/own.aqc"
ln -s own.aqc "$work/link.aqc"
before=$(sha256sum < "$work/own.aqc")
for command in rewrite export cv scorm bundle; do
  for out in "$work/own.aqc" "$work/link.aqc"; do
    if "$tool" "$command" "$work/own.aqc" "$out" 2>/dev/null; then
      echo "$command wrote over the course it read"; exit 1
    fi
    [ "$(sha256sum < "$work/own.aqc")" = "$before" ]
  done
done
echo older > "$work/old.xml"
if "$tool" cv /nonexistent.aqc "$work/old.xml" 2>/dev/null; then exit 1; fi
[ "$(cat "$work/old.xml")" = older ]

# Ctrl+C while the course or the cv document is being written stops the command with no half
# file left in the folder and the older file as it was. The command is held still (SIGSTOP)
# while its new file is looked for, so the interrupt reaches it exactly while it writes.
set -m
for command in rewrite cv; do
  out="$work/int/older.out"
  rm -rf "$work/int"
  mkdir "$work/int"
  echo older > "$out"
  "$tool" "$command" "$course" "$out" 2>/dev/null &
  pid=$!
  interrupted=no
  while kill -STOP "$pid" 2>/dev/null; do
    if compgen -G "$work/int/.corvanta-*" > /dev/null; then
      kill -INT "$pid"
      kill -CONT "$pid"
      interrupted=yes
      break
    fi
    kill -CONT "$pid"
    sleep 0.005
  done
  # With job control on, wait also returns when the command stops; wait on until it has ended.
  while :; do
    status=0
    wait "$pid" || status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  [ "$interrupted" = yes ] || continue
  if [ "$status" -ne 130 ]; then echo "$command: interrupted, exit status $status"; exit 1; fi
  if compgen -G "$work/int/.corvanta-*" > /dev/null; then echo "$command left a half file"; exit 1; fi
  [ "$(cat "$out")" = older ]
done
set +m
echo "coursetool export: 1 passed, 0 failed"
