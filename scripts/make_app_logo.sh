#!/bin/sh
# Draws the application logo (the tray icon and window icon source): a gold rounded square with a
# white mortarboard. Needs ImageMagick's `convert`. Run from the repository root.
set -eu
out=assets/branding/logos/app_logo.png
convert -size 256x256 xc:none \
    -fill '#C9A227' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill white \
    -draw 'polygon 128,58 226,104 128,150 30,104' \
    -draw 'path "M 70,124 L 70,170 Q 128,206 186,170 L 186,124 L 128,152 Z"' \
    -stroke white -strokewidth 6 -draw 'line 210,112 210,172' \
    -stroke none -draw 'circle 210,180 210,190' \
    -define png:exclude-chunks=date,time -strip "$out"
echo "wrote $out"
