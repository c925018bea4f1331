#!/usr/bin/env bash
# Every coursetool command that writes, run into a folder that already holds the user's files:
# files of the kinds the command writes under other names, names like its work files, and
# symbolic links under the very names it writes that point out of the folder. The user's files
# are byte-identical afterwards, nothing outside the folder changes through a link, and no work
# file is left; a command that refuses the folder says why.
set -euo pipefail
tool=$1
course=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"

printf 'my notes\r\n' > "$work/notes.txt"
"$tool" text convert "$work/notes.txt" "$work/input.ter" 2>/dev/null
# A program that can carry a course: any ELF file with an empty directory section.
printf 'EMPTY' > "$work/directory"
truncate -s $((12 + 264 * 3)) "$work/directory"
objcopy --add-section .afile3="$work/directory" "$(type -P true)" "$work/player"
chunk=$("$tool" list "$course" | awk 'NR == 1 { print $1 }')

# Each command: its name, its words (@C the course, @D the folder, @T the text file, @P the
# program to bundle, @K a copy of the course in the folder, written in place) and the name it
# writes that the user gave ("" for a folder of names of its own). A target the user names as
# a link is replaced where it points, as the user asked.
cases=(
  "html|html @C @D|"
  "html --aicc|html --aicc @C @D|"
  "scorm|scorm @C @D/tour.zip|tour.zip"
  "export|export @C @D/tour.zip|tour.zip"
  "cv|cv @C @D/tour.xml|tour.xml"
  "rewrite|rewrite @C @D/new.aqc|new.aqc"
  "bundle|bundle @C @D/tour.run --player @P|tour.run"
  "extract|extract @C $chunk @D/chunk.bin|chunk.bin"
  "text convert|text convert @T @D/out.ter|out.ter"
  "create|create @D/made.aqc @T|made.aqc"
  "index --build|index --build @K|course.aqc"
)

words() { # the case's words for folder $1
  local -a out=()
  for word in $2; do
    word=${word//@C/$course}
    word=${word//@D/$1}
    word=${word//@T/$work/input.ter}
    word=${word//@P/$work/player}
    word=${word//@K/$1/course.aqc}
    out+=("$word")
  done
  printf '%s\n' "${out[@]}"
}

# The user's files: of every kind an export writes, one named like the output in capitals, and
# names the commands' work files and folders take.
user_files() {
  local dir=$1
  printf '<p>my page</p>' > "$dir/notes.htm"
  printf '{\\rtf1 mine}' > "$dir/notes.ter"
  printf 'my style' > "$dir/mine.sty"
  printf '\x89PNG mine' > "$dir/photo.png"
  printf '<mine/>' > "$dir/data.xml"
  printf 'PK mine' > "$dir/old.zip"
  printf 'course' > "$dir/other.aqc"
  printf 'MINE' > "$dir/INDEXP.HTM"
  mkdir -p "$dir/.text-AAAAAA" "$dir/corvanta-scorm-AAAAAA"
  printf 'inside' > "$dir/.text-AAAAAA/page.ter"
  printf 'inside' > "$dir/corvanta-scorm-AAAAAA/Indexp.htm"
  printf 'beside' > "$dir/.corvanta-AAAAAAAA"
}

failed=0
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r label pattern target <<<"$row"
  n=$((n + 1))
  # What the command writes into an empty folder.
  clean="$work/clean$n"
  mkdir "$clean"
  if [[ $pattern == *@K* ]]; then cp "$course" "$clean/course.aqc"; fi
  mapfile -t args < <(words "$clean" "$pattern")
  "$tool" "${args[@]}" > /dev/null 2> "$work/clean.err" || { echo "$label: fails in an empty folder"; cat "$work/clean.err"; exit 1; }
  mapfile -t written < <(cd "$clean" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort)
  [ "${#written[@]}" -gt 0 ] || { echo "$label: wrote nothing"; exit 1; }

  dir="$work/dir$n"
  outside="$work/outside$n"
  mkdir "$dir" "$outside"
  user_files "$dir"
  if [[ $pattern == *@K* ]]; then cp "$course" "$dir/course.aqc"; fi
  # Every name the command writes, but the one the user gave, is a link out of the folder.
  for name in "${written[@]}"; do
    [ "$name" = "$target" ] && continue
    printf 'outside' > "$outside/${name//\//_}"
    mkdir -p "$(dirname "$dir/$name")"
    ln -s "$outside/${name//\//_}" "$dir/$name"
  done
  # The file the command writes in place is its own.
  others=()
  if [ -n "$target" ]; then others=(! -path "dir$n/$target"); fi
  before=$(cd "$work" && find "dir$n" "outside$n" -type f "${others[@]}" -print0 | sort -z | xargs -0 sha256sum)
  mapfile -t args < <(words "$dir" "$pattern")
  status=0
  "$tool" "${args[@]}" > /dev/null 2> "$work/err" || status=$?
  after=$(cd "$work" && find "dir$n" "outside$n" -type f "${others[@]}" -print0 | sort -z | xargs -0 sha256sum)
  changed=$(diff <(echo "$before") <(echo "$after") | sed -n 's/^< [0-9a-f]*  //p' || true)
  if [ -n "$changed" ]; then
    echo "$label: changed $(wc -w <<<"$changed") of the user's or outside files: $(head -5 <<<"$changed" | xargs)"
    failed=$((failed + 1)); continue
  fi
  if [ "$status" != 0 ]; then
    [ -s "$work/err" ] || { echo "$label: refused the folder without a word"; failed=$((failed + 1)); }
    continue
  fi
  for name in "${written[@]}"; do
    [ -f "$dir/$name" ] && [ ! -L "$dir/$name" ] || [ "$name" = "$target" ] ||
      { echo "$label: $name is not written"; failed=$((failed + 1)); continue 2; }
  done
  left=$(cd "$dir" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort |
         comm -23 - <(printf '%s\n' "${written[@]}" | sort) |
         grep -vxF -e notes.htm -e notes.ter -e mine.sty -e photo.png -e data.xml -e old.zip -e other.aqc \
                   -e INDEXP.HTM -e .text-AAAAAA/page.ter -e corvanta-scorm-AAAAAA/Indexp.htm \
                   -e .corvanta-AAAAAAAA || true)
  [ -z "$left" ] || { echo "$label: left behind $(echo $left)"; failed=$((failed + 1)); }
done
echo "coursetool folders: $((n - failed)) passed, $failed failed"
[ "$failed" = 0 ]
