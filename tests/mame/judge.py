#!/usr/bin/python3
"""The board profiles judged by Debian's MAME and mame-tools.

For each profile the kit ships: packark builds a set from random art (a
tile image and a sprite space full of cells, and a background whose map and
palette RAM image the emulator is given), and

- romcmp -d finds each chip file in the kit's own spaces (the same art built
  without a profile) as the profile's layout says: the whole file or a
  half, the even or the odd bytes;
- a synthetic set, the kit's chip files in the profile's names, a program
  whose reset vector points at a branch to itself and every other file of
  the set as zeros, loads in MAME with no file missing;
- a Lua script writes the background's map into each tile-layer chip's RAM
  in turn and the palette RAM image into the palette, and MAME's snapshot
  shows the background's picture pixel for pixel; another writes one
  sprite into the sprite RAM, and the snapshot shows that sprite of the
  sprite asset's picture pixel for pixel. A turned monitor's snapshot is
  turned as MAME shows it, and the art shows upright;
- where the first chip's background shows measures the board's layer
  offsets, which must be the profile's layer_offsets.

    judge.py BUILD_FOLDER WORK_FOLDER

It prints one line a check and exits with 1 when any failed, 2 when a tool
it needs is missing.
"""

import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

try:
    from PIL import Image
except ImportError:
    print("judge: Pillow is missing (Debian's python3-pil)")
    sys.exit(2)

MAME = shutil.which("mame") or "/usr/games/mame"
ROMCMP = shutil.which("romcmp") or "/usr/bin/romcmp"

# Where each board's main CPU finds the tile-layer chips' RAM and control
# words, and its palette: a palette RAM of 16-bit words, or the address
# and data ports of a palette chip. Read from MAME's own address maps.
# A board of a turned monitor (rotation 270) is judged as MAME shows it,
# turned: the kit draws its art so that it shows upright there.
BOARDS = {
    "growl": {
        "layers": [(0x800000, 0x820000)],
        "palette": ("ram", 0x200000),
        "sprites": 0x900000,
        "priority": 0xB00000,
    },
    "thundfox": {
        "layers": [(0x400000, 0x420000), (0x500000, 0x520000)],
        "palette": ("ram", 0x100000),
        "sprites": 0x600000,
        "priority": 0x800000,
    },
    "gunfront": {
        "layers": [(0x800000, 0x820000)],
        "palette": ("ram", 0x200000),
        "sprites": 0x900000,
        "priority": 0xB00000,
        "rotation": 270,
    },
    "finalb": {
        "layers": [(0x800000, 0x820000)],
        "palette": ("ports", 0x200000),
        "sprites": 0x900000,
        "priority": None,
    },
}

# The background drawn on each tile-layer chip: 8x8 tiles, 16 colours.
PICTURE_WIDTH = 96
PICTURE_HEIGHT = 64


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def write_random_picture(path, width, height, seed):
    """A picture of 16 colours whose cells are all different."""
    rng = random.Random(seed)
    image = Image.new("P", (width, height))
    image.putdata([rng.randrange(16) for _ in range(width * height)])
    palette = []
    for i in range(16):
        palette += [(i * 16 + seed * 40) % 256, (255 - i * 16) % 256, (i * 80 + seed) % 256]
    image.putpalette(palette + [0] * (768 - len(palette)))
    image.save(path)


def manifest_text(profile, background_chips):
    text = 'profile = "%s"\nchips = "roms/%s"\norientation = "upright"\n' % (profile, profile)
    text += '[tiles]\n[[tiles.asset]]\nname = "fill"\nimage = "fill-tiles.png"\nat = 0\n'
    # The sprites in bank 0: finalb's sprites, of 6 bits a pixel, do not
    # take a colour number as the kit's banks of 16 colours (its colour 2
    # shows bank 0's colours); bank 0 is bank 0 on every board.
    text += ('[sprites]\n[[sprites.asset]]\nname = "sprites"\nimage = "fill-sprites.png"\nat = 0\n'
             'bank = 0\n')
    for chip in background_chips:
        text += (
            '[[background]]\nname = "art%d"\nsource = "art%d.png"\noutput = "art%d.map"\n'
            'layout = "64x64"\ndedup = "none"\nchip = %d\n' % (chip, chip, chip, chip)
        )
    text += '[palette]\nfile = "palette.bin"\n[header]\nc = "codes.h"\n'
    return text


def kit_manifest_text(rotation):
    """The same first tile space and sprite space in the kit's own files."""
    return (
        'orientation = "upright"\nrotate = %d\n[tiles]\nrom = "kit/tiles.rom"\n[[tiles.asset]]\nname = "fill"\n'
        'image = "fill-tiles.png"\nat = 0\n[[background]]\nname = "art1"\nsource = "art1.png"\n'
        'output = "kit/art1.map"\nlayout = "64x64"\ndedup = "none"\n'
        '[sprites]\nroms = ["kit/s1.rom", "kit/s2.rom"]\n'
        '[[sprites.asset]]\nname = "sprites"\nimage = "fill-sprites.png"\nat = 0\n' % rotation
    )


def set_roms(game):
    listing = run([MAME, "-listxml", game]).stdout
    for machine in ET.fromstring(listing).iter("machine"):
        if machine.get("name") == game:
            return [rom.attrib for rom in machine.iter("rom")]
    return []


def program_image(size):
    """A 68000 program: its stack at 0x10f000, its reset vector at 0x400,
    where a branch to itself (0x60fe) waits with the interrupts masked."""
    image = bytearray(size)
    image[0:8] = bytes([0x00, 0x10, 0xF0, 0x00, 0x00, 0x00, 0x04, 0x00])
    image[0x400:0x402] = bytes([0x60, 0xFE])
    return image


def make_synthetic_set(game, kit_chips, folder):
    """The set's files: the kit's chips, the program in the main CPU's
    chips (each taking every other byte from its offset), zeros else."""
    os.makedirs(folder, exist_ok=True)
    roms = set_roms(game)
    program = program_image(0x200000)
    for rom in roms:
        name, size = rom["name"], int(rom["size"])
        target = os.path.join(folder, name)
        if name in kit_chips:
            shutil.copyfile(kit_chips[name], target)
        elif rom.get("region") == "maincpu":
            offset = int(rom.get("offset", "0"), 16)
            with open(target, "wb") as out:
                out.write(bytes(program[offset : offset + 2 * size : 2]))
        else:
            with open(target, "wb") as out:
                out.write(bytes(size))
    return roms


# The sprite the sprite run shows: its code, counted from the sprite
# asset's first, which fills the sprite space from sprite 0.
SHOWN_SPRITE = 5


def lua_script(board, layer, map_file, palette_file, snapshot_name, sprite_bank=None):
    words_of = lambda path: [
        (b[i] << 8) | b[i + 1] for b in [open(path, "rb").read()] for i in range(0, len(b), 2)
    ]
    map_words = words_of(map_file) if map_file else []
    palette_words = words_of(palette_file)
    lines = ['local space = manager.machine.devices[":maincpu"].spaces["program"]']
    lines.append("local map = {%s}" % ",".join(str(w) for w in map_words))
    lines.append("local palette = {%s}" % ",".join(str(w) for w in palette_words))
    lines.append("local function setup()")
    for index, (ram, control) in enumerate(board["layers"]):
        # Control word 6: bit 0 hides the chip's first background layer,
        # bit 1 its second, bit 2 its text layer.
        lines.append("  space:write_u16(0x%x, %d)" % (control + 12, 6 if index == layer else 7))
        lines.append("  for i = 0, 0x7fff do space:write_u16(0x%x + 2 * i, 0) end" % ram)
    if sprite_bank is None:
        ram = board["layers"][layer][0]
        lines.append("  for i, w in ipairs(map) do space:write_u16(0x%x + 2 * (i - 1), w) end" % ram)
    else:
        # Every tile layer hidden; the sprites above them all; a control
        # entry that enables the sprites, then one sprite that takes its
        # own position and colour.
        for _, control in board["layers"]:
            lines.append("  space:write_u16(0x%x, 7)" % (control + 12))
        if board["priority"] is not None:
            lines.append("  for r = 0, 15 do space:write_u16(0x%x + 2 * r, "
                         "(r == 6 or r == 7) and 0xffff or 0) end" % board["priority"])
        ram = board["sprites"]
        lines.append("  for i = 0, 0x7fff do space:write_u16(0x%x + 2 * i, 0) end" % ram)
        lines.append("  space:write_u16(0x%x, 0x8000)" % (ram + 6))
        for offset, word in ((0, SHOWN_SPRITE), (4, 100), (6, 80), (8, 0x5000 | sprite_bank)):
            lines.append("  space:write_u16(0x%x, %d)" % (ram + 16 + offset, word))
    kind, address = board["palette"]
    if kind == "ram":
        lines.append(
            "  for i, w in ipairs(palette) do space:write_u16(0x%x + 2 * (i - 1), w) end" % address
        )
    else:
        # An address port, then a data port, a colour at a time.
        lines.append(
            "  for i, w in ipairs(palette) do space:write_u16(0x%x, 2 * (i - 1)); "
            "space:write_u16(0x%x, w) end" % (address, address + 2)
        )
    lines.append("end")
    lines.append("local frames = 0")
    lines.append("emu.register_frame_done(function()")
    lines.append("  frames = frames + 1")
    lines.append("  if frames == 10 then setup() end")
    lines.append('  if frames == 20 then manager.machine.video:snapshot() end')
    lines.append("  if frames == 21 then os.exit(0) end")
    lines.append("end)")
    return "\n".join(lines) + "\n"


def shown_colour(colour, palette_format):
    """A colour as the board shows it once the kit has written it in the
    palette format: 4 bits a channel read back as v x 17, 5 bits as
    (v << 3) | (v >> 2)."""
    if palette_format == "rgbx444":
        return tuple((c >> 4) * 17 for c in colour)
    return tuple(((c >> 3) << 3) | ((c >> 3) >> 2) for c in colour)


def shown_picture(path, palette_format, box):
    """The part `box` of the picture as rows of colours; pen 0, which the
    board's layers leave clear to the screen's background, as None."""
    indexed = Image.open(path).crop(box)
    colours = indexed.convert("RGB")
    width, height = indexed.size
    return [
        [
            None if indexed.getpixel((x, y)) == 0
            else shown_colour(colours.getpixel((x, y)), palette_format)
            for x in range(width)
        ]
        for y in range(height)
    ]


def find_picture(snapshot, rows):
    """Where the rows of colours show in the snapshot pixel for pixel
    (None matching any colour); None if nowhere."""
    shot = snapshot.convert("RGB")
    sw, sh = shot.size
    pixels = shot.load()
    ph, pw = len(rows), len(rows[0])
    for y in range(sh - ph + 1):
        for x in range(sw - pw + 1):
            if all(
                rows[j][i] is None or pixels[x + i, y + j] == rows[j][i]
                for j in range(ph)
                for i in range(pw)
            ):
                return (x, y)
    return None


def romcmp_lines(space_file, chip_file, work):
    """romcmp -d of one file of the kit's spaces against one chip file."""
    left = os.path.join(work, "romcmp-left")
    right = os.path.join(work, "romcmp-right")
    for folder, source in ((left, space_file), (right, chip_file)):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(source, folder)
    return run([ROMCMP, "-d", left, right]).stdout


# Per board: the kit's space, the chip file and the lines romcmp -d must
# print of them. A space and a chip of different sizes are compared in
# parts: a 512 KB image fills the first half of a 1 MB chip.
RELATIONS = {
    "growl": [
        ("tiles", "c74-01.ic34", [r"tiles\.bin\s+c74-01\.ic34\s+\[1/2\]\s+IDENTICAL"]),
        ("sprites", "c74-03.ic12", [r"sprites\.bin\s+c74-03\.ic12\s+IDENTICAL"]),
    ],
    "thundfox": [
        ("tiles", "c28-02.61", [r"tiles\.bin\s+c28-02\.61\s+IDENTICAL"]),
        ("sprites", "c28-03.29", [r"sprites\.bin\s+\[even\]\s+c28-03\.29\s+IDENTICAL"]),
        ("sprites", "c28-04.28", [r"sprites\.bin\s+\[odd\]\s+c28-04\.28\s+IDENTICAL"]),
    ],
    "gunfront": [
        ("tiles", "c71-02.ic59", [r"tiles\.bin\s+c71-02\.ic59\s+\[1/2\]\s+IDENTICAL"]),
        ("sprites", "c71-03.ic19", [r"sprites\.bin\s+c71-03\.ic19\s+IDENTICAL"]),
    ],
    "finalb": [
        ("tiles-256k", "b82-06.19", [r"tiles-256k\.bin\s+\[even\]\s+b82-06\.19\s+IDENTICAL"]),
        ("tiles-256k", "b82-07.18", [r"tiles-256k\.bin\s+\[odd\]\s+b82-07\.18\s+IDENTICAL"]),
        ("sprites", "b82-03.5", [r"sprites\.bin\s+\[even\]\s+b82-03\.5\s+IDENTICAL"]),
        ("sprites", "b82-04.4", [r"sprites\.bin\s+\[odd\]\s+b82-04\.4\s+IDENTICAL"]),
    ],
}


def judge_romcmp(profile, work, failures):
    tiles = open(os.path.join(work, "kit", "tiles.rom"), "rb").read()
    sprites = open(os.path.join(work, "kit", "s1.rom"), "rb").read() + open(
        os.path.join(work, "kit", "s2.rom"), "rb"
    ).read()
    spaces = {"tiles": tiles, "tiles-256k": tiles[:262144], "sprites": sprites}
    for space, chip, lines in RELATIONS[profile]:
        space_file = os.path.join(work, space + ".bin")
        with open(space_file, "wb") as out:
            out.write(spaces[space])
        output = romcmp_lines(space_file, os.path.join(work, "roms", profile, chip), work)
        ok = all(re.search(line, output) for line in lines)
        report(ok, "%s: romcmp -d finds %s in the kit's %s as the profile lays it" % (profile, chip, space),
               output, failures)


def report(ok, what, detail, failures):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
        if detail:
            print("      " + detail.strip().replace("\n", "\n      "))


def judge_profile(profile, build, work, failures):
    packark = os.path.join(build, "packark", "packark")
    folder = os.path.join(work, profile)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    board = BOARDS[profile]
    layers = list(range(len(board["layers"])))
    write_random_picture(os.path.join(folder, "fill-tiles.png"), 256, 64 * 8, 1)
    write_random_picture(os.path.join(folder, "fill-sprites.png"), 256, 256, 2)
    for chip in layers:
        write_random_picture(
            os.path.join(folder, "art%d.png" % (chip + 1)), PICTURE_WIDTH, PICTURE_HEIGHT, 3 + chip
        )
    with open(os.path.join(folder, "game.toml"), "w") as out:
        out.write(manifest_text(profile, [chip + 1 for chip in layers]))
    with open(os.path.join(folder, "kit.toml"), "w") as out:
        out.write(kit_manifest_text(board.get("rotation", 0)))
    for manifest in ("game.toml", "kit.toml"):
        built = run([packark, "-q", manifest], cwd=folder)
        report(built.returncode == 0, "%s: packark builds %s" % (profile, manifest), built.stdout + built.stderr, failures)
        if built.returncode != 0:
            return
    listing = run([packark, "-q", "--listing", "xml", "game.toml"], cwd=folder).stdout
    chips = {}
    for rom in ET.fromstring(listing).iter("rom"):
        if rom.get("region") in ("tiles", "tiles2", "sprites", "zeros"):
            chips[rom.get("name")] = os.path.join(folder, "roms", profile, rom.get("name"))
    judge_romcmp(profile, folder, failures)

    roms = make_synthetic_set(profile, chips, os.path.join(folder, "set", profile))
    listed = {rom["name"] for rom in roms}
    missing_from_set = sorted(set(chips) - listed)
    report(not missing_from_set, "%s: MAME's set names every chip file the profile names" % profile,
           " ".join(missing_from_set), failures)
    palette_format = re.search(r"^%s\s+(\S+)\s+rotation" % profile,
                               run([packark, "--profiles"]).stdout, re.M).group(1)
    for layer in layers:
        snapshots = os.path.join(folder, "snap%d" % layer)
        shutil.rmtree(snapshots, ignore_errors=True)
        script = os.path.join(folder, "judge%d.lua" % layer)
        with open(script, "w") as out:
            out.write(lua_script(board, layer, os.path.join(folder, "art%d.map" % (layer + 1)),
                                 os.path.join(folder, "palette.bin"), "shot"))
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        shown = run(
            [MAME, profile, "-rompath", os.path.join(folder, "set"), "-video", "none", "-sound",
             "none", "-nothrottle", "-skip_gameinfo", "-snapshot_directory", snapshots,
             "-autoboot_script", script],
            env=dict(os.environ, HOME=home), timeout=300,
        )
        missing = [line for line in shown.stdout.splitlines() + shown.stderr.splitlines()
                   if "NOT FOUND" in line]
        report(shown.returncode == 0 and not missing,
               "%s: MAME loads the set with no file missing (chip %d)" % (profile, layer + 1),
               shown.stdout[-2000:] + shown.stderr[-2000:], failures)
        shots = []
        for root, _, files in os.walk(snapshots):
            shots += [os.path.join(root, name) for name in files if name.endswith(".png")]
        if not shots:
            report(False, "%s: MAME wrote a snapshot (chip %d)" % (profile, layer + 1), "", failures)
            continue
        # The picture's part that the screen shows whatever the layers'
        # offsets: the map's top rows lie above the visible area and its
        # first columns left of it; on a turned monitor those hold the
        # picture's left columns and its bottom rows.
        box = (32, 24, PICTURE_WIDTH, PICTURE_HEIGHT)
        if board.get("rotation", 0) == 270:
            box = (24, 0, PICTURE_WIDTH, 40)
        rows = shown_picture(os.path.join(folder, "art%d.png" % (layer + 1)), palette_format, box)
        where = find_picture(Image.open(shots[0]), rows)
        report(where is not None,
               "%s: the snapshot shows tile-layer chip %d's background pixel for pixel%s"
               % (profile, layer + 1, "" if where is None else " at %d,%d" % where),
               shots[0], failures)
        if where is not None and layer == 0:
            judge_layer_offsets(profile, board, where, failures)
    judge_sprites(profile, board, folder, palette_format, failures)


def profile_layer_offsets(profile):
    """The layer_offsets the kit's profile file names, (0, 0) without."""
    here = os.path.dirname(os.path.abspath(__file__))
    text = open(os.path.join(here, "..", "..", "profiles", profile + ".toml")).read()
    found = re.search(r"^layer_offsets\s*=\s*\[\s*(-?\d+)\s*,\s*(-?\d+)\s*\]", text, re.M)
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


def judge_layer_offsets(profile, board, where, failures):
    """The background's map place (32, 24), the box's corner, shows at
    x = 32 - 16 - offset x, y = 24 - 8 - offset y of the screen (scroll 0);
    on MAME's turned snapshot of a ROT270 board, screen (x, y) stands at
    (y, 319 - x), and the turned art's box corner is map place (63, 24)."""
    if board.get("rotation", 0) == 270:
        measured = (63 - 16 - (319 - where[1]), 24 - 8 - where[0])
    else:
        measured = (32 - 16 - where[0], 24 - 8 - where[1])
    named = profile_layer_offsets(profile)
    report(measured == named,
           "%s: the layers stand at the profile's layer_offsets %d,%d (measured %d,%d)"
           % ((profile,) + named + measured), "", failures)


def sprite_rows(folder, palette_format, turned):
    """The shown sprite as rows of colours, cut from the picture the sprite
    asset was made of (of a turned monitor, the block that the turned
    picture's sprite came from)."""
    bx, by = SHOWN_SPRITE % 16, SHOWN_SPRITE // 16
    if turned:
        bx, by = by, 15 - bx
    box = (16 * bx, 16 * by, 16 * bx + 16, 16 * by + 16)
    return shown_picture(os.path.join(folder, "fill-sprites.png"), palette_format, box)


def judge_sprites(profile, board, folder, palette_format, failures):
    header = open(os.path.join(folder, "codes.h")).read()
    bank = int(re.search(r"#define SPRITES_BANK (\d+)", header).group(1))
    snapshots = os.path.join(folder, "snap-sprites")
    shutil.rmtree(snapshots, ignore_errors=True)
    script = os.path.join(folder, "judge-sprites.lua")
    with open(script, "w") as out:
        out.write(lua_script(board, 0, None, os.path.join(folder, "palette.bin"), "shot", bank))
    run([MAME, profile, "-rompath", os.path.join(folder, "set"), "-video", "none", "-sound", "none",
         "-nothrottle", "-skip_gameinfo", "-snapshot_directory", snapshots, "-autoboot_script",
         script], env=dict(os.environ, HOME=os.path.join(folder, "home")), timeout=300)
    shots = [os.path.join(root, name) for root, _, files in os.walk(snapshots)
             for name in files if name.endswith(".png")]
    rows = sprite_rows(folder, palette_format, board.get("rotation", 0) == 270)
    where = find_picture(Image.open(shots[0]), rows) if shots else None
    report(where is not None,
           "%s: the snapshot shows sprite %d of the sprite chips pixel for pixel%s"
           % (profile, SHOWN_SPRITE, "" if where is None else " at %d,%d" % where),
           shots[0] if shots else "no snapshot", failures)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for tool in (MAME, ROMCMP):
        if not os.path.exists(tool):
            print("judge: %s is missing (Debian's mame and mame-tools)" % tool)
            return 2
    os.makedirs(work, exist_ok=True)
    failures = []
    for profile in sys.argv[3:] or BOARDS:
        judge_profile(profile, build, work, failures)
    print("%d checks failed" % len(failures) if failures else "every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
