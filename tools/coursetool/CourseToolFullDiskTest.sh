#!/usr/bin/env bash
# Writes onto a disk that takes no more, over the sample course: every command that writes a file
# fails when the disk fills at any of several points, says so, and leaves what was there before.
# A file written anew leaves its earlier version byte for byte and nothing beside it; a folder
# written anew (html) holds each of its earlier files either as it was or whole as the export
# writes it, and nothing else; a course written in place (import, index --build) keeps every
# file it had and passes the check.
set -euo pipefail
tool="$1"
course="$2"
# The player a bundle copies.
player="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"
cd "$work"

# Runs a command on a disk that is full once a file reaches the size given in kilobytes: no file
# may grow past it, and the signal the system sends at the limit is ignored (an ignored signal
# stays ignored across exec), so the write fails with an error as on a full disk. Writes inside
# a file's present size still succeed, as they do on a full disk. Its output goes to a pipe,
# which has no size.
full() {
  local kilobytes="$1"
  shift
  (trap '' XFSZ; ulimit -f "$kilobytes"; exec "$@") 2>&1
}

kilobytes() { echo $((($(stat -c %s "$1") + 1023) / 1024)); }

# A command that failed on the full disk: not 0, no crash (a sanitizer's abort is 134), and a
# message saying so.
expect_failure() {
  local status=0 output
  output="$("$@")" || status=$?
  if [ "$status" = 0 ] || [ "$status" -ge 128 ] || [ -z "$output" ]; then
    echo "full disk: status $status from: ${*:3}"
    echo "$output"
    exit 1
  fi
}

# Nothing the command made beside its target is left there.
no_stray() {
  if ls -A "$1" | grep -q '^\.corvanta-\|^\.text-'; then
    echo "left beside the target:"
    ls -A "$1"
    exit 1
  fi
}

# The course written afresh (it has no word indexes) and a template whose four pages take about
# 400 KB: both in-place commands must grow the course.
"$tool" rewrite "$course" fresh.aqc > /dev/null
objects="$(for i in $(seq 1 1000); do printf 'OBJECT:IMAGE { XPOS = %d; }; ' "$i"; done)"
{
  printf 'OBJECT:COURSE\n{ OBJECT:BOOK\n  {\n'
  for page in 1 2 3 4; do printf '    OBJECT:PAGE { %s };\n' "$objects"; done
  printf '  };\n};\n'
} > pages.txf
# The course's largest file, to extract; a plain text of about 200 KB, to convert.
largest="$("$tool" list "$course" | sort -k2 -n | tail -1 | cut -d' ' -f1)"
for i in $(seq 1 4000); do echo "Line $i of a text that takes more than one block to write."; done > text.txt

# Each command that writes a file anew, TARGET standing for the file or folder it writes.
writers=(
  "rewrite $course TARGET"
  "create TARGET pages.txf text.txt"
  "extract $course $largest TARGET"
  "text convert text.txt TARGET"
  "export $course TARGET"
  "cv $course TARGET"
  "scorm $course TARGET"
  "bundle $course TARGET --player $player"
  "html $course TARGET"
  "html --aicc $course TARGET"
)
# The kilobytes at which the disk fills, in eighths of the largest file the command writes.
eighths=(0 1 4 7)

# The whole output, written where the disk has room, gives the sizes to fail at and, for a
# folder, the files an export may leave there whole.
for writer in "${writers[@]}"; do
  read -r -a words <<<"${writer//TARGET/whole}"
  rm -rf whole earlier
  "$tool" "${words[@]}" > /dev/null
  if [ -d whole ]; then
    biggest=$(find whole -type f -printf '%s\n' | sort -n | tail -1)
    # An earlier export of the same course: each file must be either as it was or whole again.
    "$tool" "${words[@]/whole/earlier}" > /dev/null
  else
    biggest=$(stat -c %s whole)
    head -c 3000 /dev/urandom > earlier
  fi
  tried=""
  for eighth in "${eighths[@]}"; do
    limit=$((biggest * eighth / 8 / 1024))
    case " $tried " in *" $limit "*) continue ;; esac
    tried="$tried $limit"
    echo "$writer | $limit KB"
    rm -rf before
    cp -a earlier before
    read -r -a words <<<"${writer//TARGET/earlier}"
    expect_failure full "$limit" "$tool" "${words[@]}"
    no_stray .
    if [ -d earlier ]; then
      no_stray earlier
      diff <(cd before && find . | sort) <(cd earlier && find . | sort)
      while IFS= read -r file; do
        cmp -s "before/$file" "earlier/$file" || cmp "whole/$file" "earlier/$file"
      done < <(cd earlier && find . -type f)
    else
      cmp before earlier
    fi
  done
done

# command | the course it writes in place | kilobytes the disk takes beyond its present size
cases=(
  "import|imported.aqc|0" "import|imported.aqc|8" "import|imported.aqc|100" "import|imported.aqc|300"
  "index|indexed.aqc|0" "index|indexed.aqc|4" "index|indexed.aqc|12" "index|indexed.aqc|40"
)
for case in "${cases[@]}"; do
  IFS='|' read -r command target more <<<"$case"
  echo "$case"
  cp fresh.aqc "$target"
  "$tool" list "$target" > listed-before.txt
  limit=$(($(kilobytes "$target") + more))
  if [ "$command" = import ]; then
    expect_failure full "$limit" "$tool" import "$target" pages.txf
  else
    expect_failure full "$limit" "$tool" index --build "$target"
  fi
  no_stray .
  "$tool" check "$target" > /dev/null
  "$tool" list "$target" | grep -v '^TEMP[0-9]*\.PG \|\.IDX ' > listed-after.txt
  diff listed-before.txt listed-after.txt
  # The file stored last lies next to where the course grew.
  name="$(tail -1 listed-before.txt | cut -d' ' -f1)"
  "$tool" extract fresh.aqc "$name" was.bin
  "$tool" extract "$target" "$name" is.bin
  cmp was.bin is.bin
done
echo "coursetool on a full disk passes"
