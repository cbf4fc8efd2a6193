#!/usr/bin/env bash
# Builds the kit if needed and turns the bundled sample art into ROM data:
# tiles from a 16-colour and a 256-colour image into one tile ROM image with
# their palettes, sprites into a pair of sprite ROM images, a font, a tile
# map, and the tile ROM image split into its four chip files.
set -euo pipefail
cd "$(dirname "$0")"

cmake --preset release >/dev/null
cmake --build build/release >/dev/null
bin=build/release
out=demo-out
rm -rf "$out"
mkdir -p "$out"

run() {
  echo "\$ $*"
  "$@"
}

run "$bin/chipark/chipark" 0 samples/tiles16.pcx "$out/tiles.rom" "$out/tiles16.pal"
run "$bin/chipark/chipark" 1024 samples/tiles256.pcx "$out/tiles.rom" "$out/tiles256.pal"
run "$bin/blitark/blitark" 524224 samples/sprites.pcx "$out/sprites1.rom" "$out/sprites2.rom" "$out/sprites.pal"
run "$bin/runark/runark" samples/font.pcx "$out/font.bin" "$out/font.pal"
run "$bin/fieldark/fieldark" 16 samples/level.map "$out/level.bin"
run "$bin/twinark/twinark" "$out/tiles.rom" "$out/tiles-odd1.rom" "$out/tiles-even1.rom" "$out/tiles-odd2.rom" "$out/tiles-even2.rom"

echo
echo "Wrote to $out/:"
for file in "$out"/*; do
  printf '  %-22s %7d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
done
