#!/usr/bin/env bash
# Makes the seed pictures of the picture harnesses with Debian's picture tools (netpbm,
# libjpeg-turbo-progs, libtiff-tools, giflib-tools): MakePictureSeeds.sh OUTDIR writes
# OUTDIR/{bmp,gif,jpeg,png,tiff,pcx}. Run at build time; the committed corpora hold the cases
# these tools cannot make (RLE and bit-field bitmaps, hand-made GIF streams, plots, metafiles).
set -euo pipefail
out="$1"
mkdir -p "$out"/{bmp,gif,jpeg,png,tiff,pcx}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
quiet() { "$@" 2>/dev/null; }

quiet ppmpat -g2 -color red,blue 24 16 > rgb.ppm || quiet ppmpat -g2 24 16 > rgb.ppm
quiet pnmquant 16 rgb.ppm > pal16.ppm
quiet pnmquant 2 rgb.ppm > pal2.ppm
quiet ppmtopgm rgb.ppm > grey.pgm
quiet pgmtopbm grey.pgm > mono.pbm

quiet ppmtobmp -bpp 24 rgb.ppm > "$out/bmp/rgb24.bmp"
quiet ppmtobmp -bpp 8 pal16.ppm > "$out/bmp/pal8.bmp"
quiet ppmtobmp -bpp 4 pal16.ppm > "$out/bmp/pal4.bmp"
quiet ppmtobmp -bpp 1 pal2.ppm > "$out/bmp/mono.bmp"
quiet ppmtobmp -os2 -bpp 8 pal16.ppm > "$out/bmp/os2-core.bmp"

quiet ppmtogif pal16.ppm > "$out/gif/pal16.gif"
quiet ppmtogif -interlace pal16.ppm > "$out/gif/interlaced.gif"
quiet ppmtogif -transparent black pal2.ppm > "$out/gif/transparent.gif"
cat > anim.txt <<'GIF'
screen width 4
screen height 2
screen colors 4
screen background 0
screen map
	rgb 000 000 000 is a
	rgb 255 000 000 is b
	rgb 000 255 000 is c
	rgb 000 000 255 is d
end
graphics control
	disposal mode 2
	delay 10
	transparent index 3
end
image
image left 0
image top 0
image bits 4 by 2
bbcc
ddbb
graphics control
	delay 20
end
image
image left 1
image top 0
image bits 2 by 2
cd
dc
GIF
quiet gifbuild anim.txt > "$out/gif/animated.gif" || rm -f "$out/gif/animated.gif"

cjpeg -quality 75 rgb.ppm > "$out/jpeg/baseline.jpg"
cjpeg -progressive rgb.ppm > "$out/jpeg/progressive.jpg"
cjpeg -grayscale grey.pgm > "$out/jpeg/grey.jpg"
cjpeg -optimize -restart 1 rgb.ppm > "$out/jpeg/restart.jpg"
cjpeg -arithmetic rgb.ppm > "$out/jpeg/arithmetic.jpg" 2>/dev/null || rm -f "$out/jpeg/arithmetic.jpg"

quiet pnmtopng rgb.ppm > "$out/png/rgb.png"
quiet pnmtopng pal16.ppm > "$out/png/palette.png"
quiet pnmtopng -interlace rgb.ppm > "$out/png/interlaced.png"
quiet pnmtopng grey.pgm > "$out/png/grey.png"
quiet pnmtopng -transparent black -background white pal16.ppm > "$out/png/transparent.png"
quiet pnmtopng mono.pbm > "$out/png/mono.png"

quiet pnmtotiff rgb.ppm > "$out/tiff/rgb.tif"
quiet pnmtotiff -lzw rgb.ppm > "$out/tiff/lzw.tif"
quiet pnmtotiff -packbits pal16.ppm > "$out/tiff/packbits.tif"
quiet pnmtotiff grey.pgm > "$out/tiff/grey.tif"
tiffcp -c zip "$out/tiff/rgb.tif" "$out/tiff/zip.tif" 2>/dev/null || true
tiffcp -t -w 16 -l 16 "$out/tiff/rgb.tif" "$out/tiff/tiled.tif" 2>/dev/null || true
quiet ppmtopcx mono.pbm > "$out/pcx/mono.pcx" || quiet ppmtopcx pal2.ppm > "$out/pcx/mono.pcx"
quiet ppmtopcx -planes 4 pal16.ppm > "$out/pcx/planar.pcx"
quiet ppmtopcx -8bit pal16.ppm > "$out/pcx/pal8-trailer.pcx"
quiet ppmtopcx -packed pal16.ppm > "$out/pcx/packed.pcx"
touch "$out/stamp"
