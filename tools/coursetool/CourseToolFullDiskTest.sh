#!/usr/bin/env bash
# Writes onto a disk that takes no more, over the sample course: every command that writes fails
# when the disk fills at any of several points, says so, and leaves what was there before. A
# file written anew (rewrite) leaves its earlier version byte for byte and nothing beside it; a
# course written in place (import, index --build) keeps every file it had and passes the
# check.
set -euo pipefail
tool="$1"
course="$2"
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

# A command that failed on the full disk: not 0, and no crash (a sanitizer's abort is 134).
expect_failure() {
  local status=0 output
  output="$("$@")" || status=$?
  if [ "$status" = 0 ] || [ "$status" -ge 128 ]; then
    echo "full disk: status $status from: ${*:3}"
    echo "$output"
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

# command | the file it writes | kilobytes the disk takes beyond that file's present size
cases=(
  "rewrite|earlier.aqc|0" "rewrite|earlier.aqc|100" "rewrite|earlier.aqc|1000"
  "rewrite|earlier.aqc|4000" "rewrite|earlier.aqc|7000"
  "import|imported.aqc|0" "import|imported.aqc|8" "import|imported.aqc|100" "import|imported.aqc|300"
  "index|indexed.aqc|0" "index|indexed.aqc|4" "index|indexed.aqc|12" "index|indexed.aqc|40"
  "html|pages|0"
)
for case in "${cases[@]}"; do
  IFS='|' read -r command target more <<<"$case"
  echo "$case"
  case "$command" in
  rewrite)
    # The earlier file is a course of its own, so its bytes tell if it was touched.
    cp fresh.aqc "$target"
    cp "$target" before.aqc
    expect_failure full "$more" "$tool" rewrite "$course" "$target"
    cmp "$target" before.aqc
    [ "$(ls -A | grep -c '^\.corvanta-' || true)" = 0 ]
    ;;
  import | index)
    cp fresh.aqc "$target"
    "$tool" list "$target" > listed-before.txt
    limit=$(($(kilobytes "$target") + more))
    if [ "$command" = import ]; then
      expect_failure full "$limit" "$tool" import "$target" pages.txf
    else
      expect_failure full "$limit" "$tool" index --build "$target"
    fi
    "$tool" check "$target" > /dev/null
    "$tool" list "$target" | grep -v '^TEMP[0-9]*\.PG \|\.IDX ' > listed-after.txt
    diff listed-before.txt listed-after.txt
    # The file stored last lies next to where the course grew.
    name="$(tail -1 listed-before.txt | cut -d' ' -f1)"
    "$tool" extract fresh.aqc "$name" was.bin
    "$tool" extract "$target" "$name" is.bin
    cmp was.bin is.bin
    ;;
  html)
    rm -rf "$target"
    expect_failure full "$more" "$tool" html "$course" "$target"
    ;;
  esac
done
echo "coursetool on a full disk passes"
