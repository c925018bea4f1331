#!/usr/bin/env bash
# Checks picturetool against pictures made by other programs (netpbm, libjpeg-turbo's cjpeg and
# djpeg, giflib's gifbuild, libtiff through pnmtotiff): what the program draws of each picture
# must be the picture's own pixels (for JPEG: what djpeg makes with the same quantisation).
# Plots and metafiles are the project's own fixtures (src/objects/image/testdata).
set -euo pipefail
# grep after a pipe reads all of its input (no -q): stopping at the first match would kill a
# writer still writing with SIGPIPE, which pipefail reports as a failure.
tool="$1"
fixtures="$(cd "$(dirname "$0")/../../src/objects/image/testdata" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# The pixels of a binary PPM, without its header (netpbm and picturetool write the same header).
pixels() { tail -c "$2" "$1"; }

ppmpat -g2 -color red,blue 37 23 > source.ppm 2>/dev/null || ppmpat -g2 37 23 > source.ppm
size=$((37 * 23 * 3))
pnmquant 16 source.ppm > source16.ppm 2>/dev/null
ppmtobmp source.ppm > rgb.bmp 2>/dev/null
ppmtobmp -bpp 8 source16.ppm > pal8.bmp 2>/dev/null
ppmtobmp -bpp 4 source16.ppm > pal4.bmp 2>/dev/null
ppmtobmp -windows -bpp 24 source.ppm > win.bmp 2>/dev/null
ppmtogif source16.ppm > pal.gif 2>/dev/null
pnmtopng source.ppm > rgb.png 2>/dev/null
pnmtotiff source.ppm > rgb.tif 2>/dev/null
pnmtotiff -lzw source.ppm > lzw.tif 2>/dev/null
pnmquant 2 source.ppm > source2.ppm 2>/dev/null
ppmtopcx -planes 4 source16.ppm > planar.pcx 2>/dev/null
ppmtopcx -8bit source16.ppm > pal8.pcx 2>/dev/null
ppmtopcx source2.ppm > mono.pcx 2>/dev/null
cjpeg -quality 90 source.ppm > photo.jpg
djpeg -colors 256 -dither fs photo.jpg > expected-jpeg.ppm

for picture in rgb.bmp win.bmp rgb.png rgb.tif lzw.tif; do
  "$tool" decode "$picture" "$picture.ppm" || fail "decode $picture"
  cmp -s <(pixels source.ppm $size) <(pixels "$picture.ppm" $size) || fail "$picture pixels"
done
for picture in pal8.bmp pal4.bmp pal.gif planar.pcx pal8.pcx; do
  "$tool" decode "$picture" "$picture.ppm" || fail "decode $picture"
  cmp -s <(pixels source16.ppm $size) <(pixels "$picture.ppm" $size) || fail "$picture pixels"
done
"$tool" decode photo.jpg photo.ppm || fail "decode photo.jpg"
cmp -s <(pixels expected-jpeg.ppm $size) <(pixels photo.ppm $size) || fail "jpeg pixels differ from djpeg's"
head -c 13 photo.ppm | cmp -s - <(printf 'P6\n37 23\n255\n') || fail "ppm header"

"$tool" decode mono.pcx mono.pcx.ppm || fail "decode mono.pcx"
cmp -s <(pixels source2.ppm $size) <(pixels mono.pcx.ppm $size) || fail "mono.pcx pixels"

# Plots and metafiles are painted into 320 x 240 (or the size asked for) over white.
# A red line along the plot's top edge (y = 11,042 units) and a blue one down its middle.
printf 'IN;SP2;PU0,11042;PD16640,11042;SP3;PU8320,0;PD8320,11042;' > lines.plt
"$tool" decode lines.plt lines.ppm || fail "decode lines.plt"
head -c 15 lines.ppm | cmp -s - <(printf 'P6\n320 240\n255\n') || fail "plot size"
at() { head -c $((15 + ($2 * 320 + $1) * 3 + 3)) "$3" | tail -c 3 | od -An -tx1 | tr -d ' \n'; }
[ "$(at 10 0 lines.ppm)" = "ff0000" ] || fail "plot's red line: $(at 10 0 lines.ppm)"
[ "$(at 160 120 lines.ppm)" = "0000ff" ] || fail "plot's blue line: $(at 160 120 lines.ppm)"
[ "$(at 10 120 lines.ppm)" = "ffffff" ] || fail "plot background"
for picture in shapes.wmf shapes.emf plot.plt; do
  "$tool" decode "$fixtures/$picture" "$picture.ppm" --size 64x48 || fail "decode $picture"
  head -c 13 "$picture.ppm" | cmp -s - <(printf 'P6\n64 48\n255\n') || fail "$picture size"
done
# A pattern 40,000 pixels wide, wider than any picture cairo makes, of which the bits hold four
# grey pixels: drawn, grey where they reach.
for picture in pattern-wider-than-a-surface.emf pattern-wider-than-a-surface.wmf; do
  "$tool" decode "$fixtures/$picture" "$picture.ppm" || fail "decode $picture"
  [ "$(at 1 1 "$picture.ppm")" = "808080" ] || fail "$picture pattern: $(at 1 1 "$picture.ppm")"
done
"$tool" info "$fixtures/shapes.wmf" > info.txt
diff -u <(printf 'format: WMF\nsize: 320x240\nbits: 0\ncolours: 0\nrecords: 44\n') info.txt || fail "wmf info"
"$tool" info "$fixtures/shapes.emf" | grep -x 'colours: 2' >/dev/null || fail "emf palette entries"
"$tool" info lines.plt | grep -x 'records: 7' >/dev/null || fail "plot records"

# info
"$tool" info pal4.bmp > info.txt
diff -u <(printf 'format: BMP\nsize: 37x23\nbits: 4\ncolours: 16\nframes: 1\n') info.txt || fail "bmp info"
"$tool" info photo.jpg | grep -x 'format: JPEG' >/dev/null || fail "jpeg info"
"$tool" info rgb.tif | grep -x 'bits: 32' >/dev/null || fail "tiff info"

# An animated GIF steps through its two delayed frames and stops when it comes back to the first.
cat > anim.txt <<'GIF'
screen width 2
screen height 1
screen colors 4
screen background 0
screen map
	rgb 000 000 000 is a
	rgb 255 000 000 is b
	rgb 000 255 000 is c
	rgb 000 000 255 is d
end
netscape loop 0
graphics control
	delay 10
end
image
image left 0
image top 0
image bits 2 by 1
bb
graphics control
	delay 10
end
image
image left 0
image top 0
image bits 2 by 1
cd
GIF
gifbuild anim.txt > anim.gif 2>/dev/null || { sed -i '/netscape loop/d' anim.txt; gifbuild anim.txt > anim.gif; }
"$tool" decode anim.gif a.gif.ppm --frames || fail "decode frames"
[ -f a.gif.ppm ] && [ -f a.gif.f001.ppm ] && [ ! -f a.gif.f002.ppm ] || fail "frame files: $(ls)"
[ "$(pixels a.gif.ppm 6 | od -An -tx1 | tr -d ' \n')" = "ff0000ff0000" ] || fail "frame 0"
[ "$(pixels a.gif.f001.ppm 6 | od -An -tx1 | tr -d ' \n')" = "00ff000000ff" ] || fail "frame 1"
"$tool" info anim.gif | grep -x 'frames: 2' >/dev/null || fail "gif frames"

# Refused pictures: messages on stderr, exit status 1, nothing written.
cp source.ppm notreally.gif
if "$tool" decode notreally.gif out.ppm 2> err.txt; then fail "a PPM named .gif decoded"; fi
grep -q 'is not a valid GIF file' err.txt || fail "gif message: $(cat err.txt)"
[ ! -e out.ppm ] || fail "a refused picture wrote its output"
cp source.ppm notreally.pcx
if "$tool" decode notreally.pcx out.ppm 2> err.txt; then fail "a PPM named .pcx decoded"; fi
grep -q 'notreally.pcx\] is not a valid PCX file.' err.txt || fail "pcx message: $(cat err.txt)"
cp source.ppm notreally.emf
if "$tool" decode notreally.emf out.ppm 2> err.txt; then fail "a PPM named .emf decoded"; fi
[ ! -e out.ppm ] || fail "a refused metafile wrote its output"
if "$tool" decode lines.plt out.ppm --size 0x5 2> /dev/null; then fail "a size of nothing"; fi
if "$tool" decode picture.xyz out.ppm 2> err.txt; then fail "unknown extension decoded"; fi
grep -q 'picture.xyz' err.txt || fail "unknown extension message"
if "$tool" bogus 2> /dev/null; then fail "usage"; fi
echo "picturetool: all checks passed"
