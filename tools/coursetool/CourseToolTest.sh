#!/usr/bin/env bash
# Drives coursetool through its commands: a course made from two files lists them,
# extracts them unchanged and checks clean; a damaged course fails the check; formatted texts
# are dumped and converted; score files print as text; errors exit non-zero.
set -euo pipefail
# grep after a pipe reads all of its input (no -q): stopping at the first match would kill a
# writer still writing with SIGPIPE, which pipefail reports as a failure.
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
# A name from a course cannot steer the terminal: its control bytes are written out.
mkdir named
printf 'x' > "named/$(printf 'red\033[31m.txt')"
"$tool" create named.aqc named/*
"$tool" list named.aqc > named.txt
grep -q '^red\\x1B\[31m.txt ' named.txt
if grep -q "$(printf '\033')" named.txt; then exit 1; fi
"$tool" extract course.aqc b.bin out.bin
cmp out.bin b.bin
"$tool" check course.aqc | grep 'no damage found' >/dev/null

cp "$corpus/../chunkfile/plain-two-chunks" page.pg
"$tool" create pages.aqc page.pg
"$tool" dump pages.aqc page.pg > dump.txt
test "$(grep -c '^OBJECT:' dump.txt)" = 2
grep -q '^};' dump.txt
# A page's text cannot steer the terminal, and a sub-chunk with a damaged record fails the
# dump once what comes before it is written.
cp "$corpus/../chunkfile/subchunk-record-damaged" damaged.pg
"$tool" create damaged.aqc damaged.pg
if "$tool" dump damaged.aqc damaged.pg > damaged.txt 2> damaged.err; then exit 1; fi
grep -q 'PAGE_NAME = "red\\x1B\[31m title";' damaged.txt
if grep -q "$(printf '\033')" damaged.txt; then exit 1; fi
grep -q '^    OBJECT:ACTJMP' damaged.txt
grep -q 'damaged.pg in damaged.aqc is damaged' damaged.err

# A page whose header tells the truth about four gigabytes of zeros packed into four megabytes:
# one deflate block whose codes make each two zero bits a copy of 258 zero bytes, then the end
# code and the stream's checksum. The dump refuses it as damaged, at once.
le32() { printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
runs=15503876
zeros=$((1 + 258 * runs))
adler=$(((zeros % 65521) << 16 | 1))
{
  printf "!$(le32 $zeros)$(le32 $((20 + runs / 4)))"
  printf '\x78\x9c\xed\xc0\x81\x00\x00\x00\x00\x80\xa0\xfd\xa9\x17\xa9'
  head -c $((runs / 4)) /dev/zero
  printf "\\x06$(printf '\\x%02x' $((adler >> 24)) $((adler >> 16 & 255)))\\x00\\x01"
} > huge.pg
"$tool" create huge.aqc huge.pg
if "$tool" dump huge.aqc huge.pg > huge.txt 2> huge.err; then exit 1; fi
grep -q 'The data file huge.pg is damaged.' huge.err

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
"$tool" scores "$scores/plain-record-only" | grep '66.666667' >/dev/null
# What a learner typed cannot steer the terminal either.
printf '"Ada\033[31m","x"\r\n' > typed.edf
"$tool" scores typed.edf > typed.txt
grep -qx '"Ada\\x1B\[31m","x"' typed.txt
if grep -q "$(printf '\033')" typed.txt; then exit 1; fi
if "$tool" scores missing.edf 2> error.txt; then exit 1; fi
grep -q 'cannot read score file missing.edf' error.txt
# Formatted text: RTF converted to a native document, which dumps as the RTF does but for the
# form it was read from; a damaged document reports on standard error and exits 1.
printf '{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\qc {\\b\\cf1 Bold red}\\tab plain\\par}' > text.rtf
"$tool" text convert text.rtf text.ter
"$tool" text dump text.rtf > rtf.txt
"$tool" text dump text.ter > ter.txt
grep -q '^version 52$' ter.txt
grep -q '^lines CR LF$' ter.txt
grep -q '^paragraph 0: format 1, centre,' ter.txt
grep -q '^  run font 1 "Arial" 240 twips, bold, colour #FF0000 on #FFFFFF, text "Bold red"$' ter.txt
grep -q 'text "\\x09plain\\x15"$' ter.txt
diff <(tail -n +2 rtf.txt) <(tail -n +2 ter.txt)
head -c 100 text.ter > short.ter
tail -c 602 text.ter >> short.ter
if "$tool" text dump short.ter > short.txt 2> short.err; then exit 1; fi
grep -q 'coursetool: ReadCfmt: ' short.err
"$tool" text dump pages.aqc page.pg > page.txt
test ! -s page.txt
if "$tool" text dump missing.ter 2> missing.err; then exit 1; fi
grep -q 'Could not open the file.' missing.err

# A course template builds its page blocks into the course, one page file each, the log on
# standard output; a faulty template gives its error text and status 1.
printf 'OBJECT:COURSE\n{ OBJECT:BOOK\n    { OBJECT:PAGE\n      { ?PCH_5 = "Blank"; };\n      OBJECT:PAGE { OBJECT:IMAGE { XPOS = 3; }; };\n    };\n};\n' > blank.txf
"$tool" create template.aqc a.txt
"$tool" import template.aqc blank.txf > import.txt
grep -q $'^\t\tCreate Page (TEMP2.PG)$' import.txt
grep -q $'^\t\t\t   WriteData(0, DC_APP_DB_XPOS, 3)$' import.txt
# The template's texts in the log cannot steer the terminal, and its Western letters show.
printf 'OBJECT:BOOK { OBJECT:PAGE { OBJECT:IMAGE { ?PCH_26 = "red\033[31m\351t\351"; }; }; };\n' > named.txf
"$tool" import template.aqc named.txf > import-named.txt
grep -q '"red\\x1B\[31mété")$' import-named.txt
if grep -q "$(printf '\033')" import-named.txt; then exit 1; fi
"$tool" list template.aqc > template-list.txt
grep -q '^TEMP.PG ' template-list.txt
grep -q '^TEMP2.PG ' template-list.txt
printf 'OBJECT:COURSE\n{ OBJECT:BOOK { OBJECT:PAGE { OBJECT:IMAGE { XPOS = 3 }; }; }; };\n' > faulty.txf
if "$tool" import template.aqc faulty.txf > /dev/null 2> import-error.txt; then exit 1; fi
grep -q "^Error 7: line 2$" import-error.txt
grep -q "^';' expected$" import-error.txt
echo "coursetool commands pass"
