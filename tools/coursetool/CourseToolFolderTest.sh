#!/usr/bin/env bash
# Every coursetool command that writes, run into folders that already hold the user's files:
# files of the kinds the command writes under other names, the names it writes in other letter
# case, names like its work files, in the folder and in every folder below it that the command
# writes into; and links under the very names it writes that lead out of the folder: symbolic
# links and hard links at every file name, symbolic links at every folder name, each kind in a
# run of its own. The user's files are byte-identical afterwards and still where they were,
# nothing outside the folder changes through a link, every name the command writes is its own
# file or folder, and no work file is left; a command that refuses the folder says why.
#
#   CourseToolFolderTest.sh TOOL SET COURSE.aqc
#   CourseToolFolderTest.sh TOOL SET NAME TESTS      over the course NAME.aqc of the export
#                                                    fixtures, which the export test program
#                                                    TESTS writes
# SET is html, the commands that write the course's own files into the folder (html, html
# --aicc), or files, the commands that write the one file the user names (whatever the course).
set -euo pipefail
tool=$1
set_of_commands=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANTA_REGISTRY="$work/registry.reg"
if [[ $3 != *.aqc ]]; then
  CORVANTA_WRITE_FIXTURE_COURSES="$work/courses" "$4" --gtest_filter=ExportedOutput.WritesTheFixtureCourses \
    > /dev/null
  course="$work/courses/$3.aqc"
else
  course=$3
fi
[ -f "$course" ] || { echo "no course $course"; exit 1; }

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
cases=()
if [ "$set_of_commands" = html ]; then
  cases+=(
    "html|html @C @D|"
    "html --aicc|html --aicc @C @D|"
  )
else
  cases+=(
    "scorm|scorm @C @D/out.zip|out.zip"
    "export|export @C @D/out.zip|out.zip"
    "cv|cv @C @D/out.xml|out.xml"
    "rewrite|rewrite @C @D/new.aqc|new.aqc"
    "bundle|bundle @C @D/tour.run --player @P|tour.run"
    "extract|extract @C $chunk @D/chunk.bin|chunk.bin"
    "text convert|text convert @T @D/out.ter|out.ter"
    "create|create @D/made.aqc @T|made.aqc"
    "index --build|index --build @K|course.aqc"
  )
fi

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

user=()      # the user's files of a run, relative to its folder
outside=""   # where the run's links lead

put() { # a user file $2 (relative) in folder $1 holding $3
  [[ $2 != */* ]] || mkdir -p "$1/${2%/*}"
  printf '%s' "$3" > "$1/$2"
  user+=("$2")
}

# The user's files in the folder $2 (relative, "" the folder itself) of run folder $1: of
# every kind an export writes, names the commands' work files and folders take, and each name
# the command writes there in capitals.
user_files() {
  local dir=$1 sub=${2:+$2/} name base upper
  put "$dir" "${sub}notes.htm" '<p>my page</p>'
  put "$dir" "${sub}photo.png" $'\x89PNG mine'
  put "$dir" "${sub}.corvanta-AAAAAAAA" 'beside'
  if [ -z "$sub" ]; then
    put "$dir" notes.ter '{\rtf1 mine}'
    put "$dir" mine.sty 'my style'
    put "$dir" data.xml '<mine/>'
    put "$dir" old.zip 'PK mine'
    put "$dir" other.aqc 'course'
    put "$dir" .text-AAAAAA/page.ter 'inside'
    put "$dir" corvanta-scorm-AAAAAA/Indexp.htm 'inside'
  fi
  for name in "${written[@]}"; do
    if [ -z "$sub" ]; then [[ $name != */* ]] || continue; else [[ $name == "$sub"* && ${name#"$sub"} != */* ]] || continue; fi
    base=${name##*/}
    upper="$sub${base^^}"
    [ -n "${is_written[$upper]:-}" ] || [ -e "$dir/$upper" ] || put "$dir" "$upper" 'MINE'
  done
}

link_file() { # a link of kind $3 at file $2 of folder $1, to a file outside named after it
  local to="$outside/${2//\//_}"
  printf 'outside %s' "$2" > "$to"
  [[ $2 != */* ]] || mkdir -p "$1/${2%/*}"
  if [ "$3" = hard ]; then ln "$to" "$1/$2"; else ln -s "$to" "$1/$2"; fi
}

# The state of the user's files and of everything outside.
state() {
  local -a present=()
  for f in "${user[@]}"; do
    if [ -f "$1/$f" ] && [ ! -L "$1/$f" ]; then present+=("$f"); else echo "gone  $f"; fi
  done
  [ "${#present[@]}" = 0 ] || (cd "$1" && sha256sum -- "${present[@]}")
  (cd "$outside" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

failed=0
runs=0
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r label pattern target <<<"$row"
  n=$((n + 1))
  # What the command writes into an empty folder: its files, and its folders deepest last.
  clean="$work/clean$n"
  mkdir "$clean"
  if [[ $pattern == *@K* ]]; then cp "$course" "$clean/course.aqc"; fi
  mapfile -t args < <(words "$clean" "$pattern")
  "$tool" "${args[@]}" > /dev/null 2> "$work/clean.err" || { echo "$label: fails in an empty folder"; cat "$work/clean.err"; exit 1; }
  mapfile -t written < <(cd "$clean" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort)
  mapfile -t folders < <(cd "$clean" && find . -mindepth 1 -type d | sed 's|^\./||' | awk -F/ '{ print NF "\t" $0 }' |
                         sort -n | cut -f2-)
  [ "${#written[@]}" -gt 0 ] || { echo "$label: wrote nothing"; exit 1; }
  declare -A is_written=()
  for name in "${written[@]}"; do is_written[$name]=1; done
  depth=0
  for folder in "${folders[@]}"; do d=$(awk -F/ '{ print NF }' <<<"$folder"); [ "$d" -gt "$depth" ] && depth=$d; done

  # The runs: symbolic links at every file name the command writes, then hard links, each in
  # real folders; then, for each depth, symbolic links at the folders of that depth.
  kinds=(symbolic)
  if [ "${#written[@]}" -gt 1 ] || [ "${written[0]}" != "$target" ]; then kinds+=(hard); fi
  for ((d = 1; d <= depth; d++)); do kinds+=("folders$d"); done
  for kind in "${kinds[@]}"; do
    runs=$((runs + 1))
    dir="$work/dir$runs"
    outside="$work/outside$runs"
    mkdir "$dir" "$outside"
    user=()
    linked=()
    if [[ $pattern == *@K* ]]; then cp "$course" "$dir/course.aqc"; fi
    for folder in "${folders[@]}"; do
      d=$(awk -F/ '{ print NF }' <<<"$folder")
      if [ "$kind" = "folders$d" ]; then
        # A link out of the folder, to a folder holding files under the names written below.
        to="$outside/${folder//\//_}"
        mkdir -p "$to" "$(dirname "$dir/$folder")"
        ln -s "$to" "$dir/$folder"
        for name in "${written[@]}"; do
          [[ $name == "$folder"/* ]] || continue
          mkdir -p "$(dirname "$to/${name#"$folder"/}")"
          printf 'outside %s' "$name" > "$to/${name#"$folder"/}"
        done
        linked+=("$folder")
      fi
    done
    user_files "$dir" ""
    for folder in "${folders[@]}"; do
      inside=0
      for l in "${linked[@]}"; do [[ $folder == "$l" || $folder == "$l"/* ]] && inside=1; done
      [ $inside = 1 ] || user_files "$dir" "$folder"
    done
    for name in "${written[@]}"; do
      [ "$name" = "$target" ] && continue
      case $kind in symbolic|hard) link_file "$dir" "$name" "$kind" ;; esac
    done

    before=$(state "$dir")
    mapfile -t args < <(words "$dir" "$pattern")
    status=0
    "$tool" "${args[@]}" > /dev/null 2> "$work/err" || status=$?
    after=$(state "$dir")
    changed=$(diff <(echo "$before") <(echo "$after") | sed -n 's/^< [0-9a-f]*  //p' || true)
    if [ -n "$changed" ]; then
      echo "$label ($kind links): changed $(wc -w <<<"$changed") of the user's or outside files: $(head -5 <<<"$changed" | xargs)"
      failed=$((failed + 1)); continue
    fi
    if [ "$status" != 0 ]; then
      [ -s "$work/err" ] || { echo "$label ($kind links): refused the folder without a word"; failed=$((failed + 1)); }
      continue
    fi
    for name in "${written[@]}"; do
      [ -f "$dir/$name" ] && [ ! -L "$dir/$name" ] || [ "$name" = "$target" ] ||
        { echo "$label ($kind links): $name is not written"; failed=$((failed + 1)); continue 2; }
    done
    for folder in "${folders[@]}"; do
      [ -d "$dir/$folder" ] && [ ! -L "$dir/$folder" ] ||
        { echo "$label ($kind links): $folder is not a folder of its own"; failed=$((failed + 1)); continue 2; }
    done
    left=$(cd "$dir" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort |
           comm -23 - <(printf '%s\n' "${written[@]}" "${user[@]}" | sort -u) || true)
    [ -z "$left" ] || { echo "$label ($kind links): left behind $(echo $left)"; failed=$((failed + 1)); }
  done
  unset is_written
done
echo "coursetool folders: $runs runs, $((runs - failed)) passed, $failed failed"
[ "$failed" = 0 ]
