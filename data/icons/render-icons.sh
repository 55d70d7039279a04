#!/bin/sh
# Renders the PNG icons from the SVG; run after editing the SVG and commit the results.
# Needs rsvg-convert (librsvg2-bin); ImageMagick's convert then drops the ancillary
# chunks, so the files only change when the picture does.
set -e
cd "$(dirname "$0")"
id=org.pandrillo.varnok
for size in 16 32 48 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$id-$size.png.tmp" "$id.svg"
    convert "$id-$size.png.tmp" -strip "PNG32:$id-$size.png"
    rm "$id-$size.png.tmp"
done
