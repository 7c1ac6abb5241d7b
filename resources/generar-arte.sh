#!/usr/bin/env bash
# Draws the window's artwork (header picture and close glyphs) with ImageMagick.
# The PNG files are committed; run this only to change the artwork.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
F=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
TEAL='rgb(0,128,128)'
VERDE='rgb(84,151,127)'

# Header picture, 310 x 242 on the window's white: a filled-in form with a check mark over the product's name.
convert -size 310x242 xc:white \
  -fill "$TEAL" -draw 'roundrectangle 110,14 200,126 10,10' \
  -fill white -draw 'polygon 174,13 201,13 201,40' \
  -fill "$VERDE" -draw 'polygon 176,14 200,38 176,38' \
  -fill white -draw 'rectangle 124,44 186,49' -draw 'rectangle 124,60 186,65' \
  -draw 'rectangle 124,76 170,81' \
  -fill none -stroke white -strokewidth 7 \
  -draw 'stroke-linejoin round stroke-linecap round polyline 132,100 146,113 176,89' \
  -stroke none -fill 'rgb(102,102,102)' -font "$F/Roboto-Light.ttf" -pointsize 44 \
  -gravity north -annotate +0+138 'Tributa' \
  -fill "$TEAL" -font "$F/Roboto-Bold.ttf" -pointsize 24 -annotate +0+196 '2023' \
  -strip -define png:compression-level=9 PNG24:cabecera.png

# Close glyphs, 20 x 21: a thin cross, one colour per state.
cruz() {
  convert -size 20x21 xc:none -fill none -stroke "$1" -strokewidth 2 \
    -draw 'stroke-linecap round line 4,4 15,15 line 15,4 4,15' \
    -strip -define png:compression-level=9 "PNG32:$2"
}
cruz 'rgb(153,153,153)' cerrar_normal.png
cruz "$TEAL" cerrar_encima.png
cruz 'rgb(221,221,221)' cerrar_deshabilitado.png
