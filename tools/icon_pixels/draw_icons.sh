#!/usr/bin/env bash
# Draws the program's icon (a manuscript page with a pen on a warm background) and writes the five
# bundle icons into app/icons. Needs ImageMagick and Python 3. Every pixel is opaque.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
icons="${here}/../../app/icons"
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT

# The master picture at 1024 x 1024; the smaller sizes are scaled from it.
convert -size 1024x1024 xc:'#b5562f' \
  -fill '#d9793f' -draw 'roundrectangle 48,48 975,975 150,150' \
  -fill '#8f3f20' -draw 'polygon 250,210 730,180 790,880 300,900' \
  -fill '#fbf3e2' -draw 'polygon 230,170 710,150 760,850 270,870' \
  -stroke '#6b5a48' -strokewidth 34 -fill none \
  -draw 'line 320,300 640,285' \
  -draw 'line 326,400 650,385' \
  -draw 'line 332,500 600,488' \
  -draw 'line 338,600 560,590' \
  -stroke none \
  -fill '#2e3a59' -draw 'polygon 880,250 950,320 580,760 510,690' \
  -fill '#e2b23c' -draw 'polygon 840,290 910,360 880,390 810,320' \
  -fill '#f3d9a8' -draw 'polygon 510,690 580,760 470,810' \
  -fill '#2e3a59' -draw 'polygon 470,810 500,770 510,800' \
  -alpha off "${work}/master.png"

scale() { convert "${work}/master.png" -filter Lanczos -resize "$1x$1" -alpha off "PNG24:$2"; }
scale 32 "${icons}/32x32.png"
scale 128 "${icons}/128x128.png"
scale 256 "${icons}/128x128@2x.png"
scale 16 "${work}/16.png"
scale 48 "${work}/48.png"
scale 512 "${work}/512.png"

convert "${work}/16.png" "${icons}/32x32.png" "${work}/48.png" "${icons}/128x128@2x.png" \
  "${icons}/icon.ico"

# An icon container of the other desktop: "icns", its length, then entries of a four-letter type,
# the entry's length and a PNG stream.
python3 - "${icons}/icon.icns" "${icons}/32x32.png" "${icons}/128x128.png" \
  "${icons}/128x128@2x.png" "${work}/512.png" <<'PY'
import struct, sys
out, *pngs = sys.argv[1:]
types = [b"ic11", b"ic07", b"ic08", b"ic09"]  # 32 (16@2x), 128, 256, 512
body = b"".join(t + struct.pack(">I", 8 + len(data)) + data
                for t, data in ((t, open(p, "rb").read()) for t, p in zip(types, pngs)))
with open(out, "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY
