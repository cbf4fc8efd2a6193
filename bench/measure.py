#!/usr/bin/env python3
"""Times each tool of the kit as a whole process against the floor (a process
that moves the same bytes and does nothing else), against the tool a user
would pick instead and against the previous release's program, shows what
the flush to the disk and the lock cost, times packark against the chain of
single-tool runs and over manifests of growing size, counts instructions,
system calls, page faults and peak memory, runs the microbenchmarks, and
writes the tables to bench/results.md.

    measure.py BUILD_DIR [PREVIOUS_BUILD_DIR]   (bench/run.sh builds both)
    measure.py --backgrounds BUILD_DIR          (only the section "Backgrounds", in place)
    measure.py --previous-commit                (prints the previous release's commit)

The runs take place in a work folder on tmpfs (/dev/shm) when there is one,
so that the disk's write-back does not blur the times; BENCH_WORK names
another folder. The rows of the flush and the lock run a second time in a
folder on the disk of the build folder. The timing is pinned to one
processor (the one that was idlest at the start, or BENCH_CPU), so that a
run is not moved between processors half-way. BENCH_ROUNDS and BENCH_RUNS set the number of timing
rounds and the runs of each command in a round (default 10 and 20).

The section "Reading" of bench/results.md is written by hand: a new run
keeps it as it is, below the new tables."""

import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROM = 524288
CHIP = 131072
FONT = 4096
ART_PIXELS = 320 * 200
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "10"))
RUNS = int(os.environ.get("BENCH_RUNS", "20"))
WARMUP = 5
TIME_TARGET = 1.25
RSS_ALLOWANCE = 2 * 1024 * 1024
MAGICK = "/usr/bin/convert"  # Debian's ImageMagick, not whatever comes first on PATH
PACK_COUNTS = (50, 100, 200)  # the manifests make_inputs writes (bench/inputs.h)
LINEAR_TOLERANCE = 0.25  # the two slopes of the packark rows may differ this much
SAME_SPEED = 0.02  # now/previous up to 1 + this, the median over the rounds, counts as not slower

# The release whose figures bench/results.md held before this benchmark grew
# its rows for the PNG, viewer, safe-file and packark work: its programs are
# built from that commit (bench/run.sh) and timed beside today's, and its
# recorded medians are shown beside them.
PREVIOUS_COMMIT = "ab9f38c"
PREVIOUS_RECORDED = {  # median ms, tool/floor, from bench/results.md at PREVIOUS_COMMIT
    "chipark 16-colour": (1.29, 1.21),
    "chipark 256-colour": (1.35, 1.25),
    "blitark": (2.44, 1.27),
    "runark": (0.80, 1.57),
    "twinark": (1.85, 1.72),
    "fieldark": (0.83, 1.23),
}


@dataclass
class Command:
    argv: list
    env: dict = field(default_factory=dict)  # added to the environment
    prepare: str = ""  # run before each timed run (hyperfine --prepare)


@dataclass
class Case:
    name: str  # the row of the table
    program: str  # the program, for its memory limit
    args: list  # the tool's arguments; files are in the work folder
    inputs: list  # files the run only reads
    images: dict  # files the run reads and writes back: name -> (seed file, size)
    outputs: dict  # files the run only writes: name -> size, None for the tool's own size
    peers: list = field(default_factory=list)  # the commands a user would run instead
    peer_name: str = ""
    peer_target: float = 0.0  # peer/tool at least this, when set
    floor_target: float = TIME_TARGET  # tool/floor at most this; 0 for none
    previous: bool = False  # timed beside the previous release's program
    pcx: str = ""  # for a PNG row: the PCX file of the same picture, converted beside it
    runs: int = 0  # runs of each command in a round, when not RUNS
    rounds: int = 0

    def tool(self):
        return [f"bin/{self.program}/{self.program}"] + self.args

    def previous_tool(self):
        # The same run on copies of the files in the folder old/.
        written = set(self.images) | set(self.outputs)
        return [f"previous/{self.program}/{self.program}"] + [
            f"old/{arg}" if arg in written else arg for arg in self.args]

    def pcx_tool(self):
        # The same run on the PCX file (the picture is the second argument),
        # into copies of the files in the folder pcx/.
        args = [f"pcx/{arg}" if arg in self.images else arg for arg in self.args]
        args[1] = self.pcx
        return [f"bin/{self.program}/{self.program}"] + args

    def floor(self):
        command = ["bin/bench/bench_floor"]
        for name in self.inputs:
            command += ["-r", name]
        for name in self.images:
            command += ["-r", f"floor/{name}"]
        for name, (_, size) in self.images.items():
            command += ["-w", f"floor/{name}", str(size)]
        for name, size in self.outputs.items():
            command += ["-w", f"floor/{name}", str(size)]
        return command

    def safe_floor(self):
        # The floor that writes its files as the kit replaces a file.
        return [self.floor()[0], "-s"] + self.floor()[1:]

    def timed(self, has_previous):
        commands = [("tool", Command(self.tool())), ("floor", Command(self.floor())),
                    ("safe floor", Command(self.safe_floor()))]
        commands += [(f"peer{i}", Command(peer)) for i, peer in enumerate(self.peers)]
        if self.previous and has_previous:
            commands.append(("previous", Command(self.previous_tool())))
        if self.pcx:
            commands.append(("pcx", Command(self.pcx_tool())))
        return commands


def srec_split(start, parity, out):
    crop = ["-crop", hex(start), hex(start + 2 * CHIP)]
    shift = ["-offset", f"-{hex(start)}"] if start else []
    return ["srec_cat", "split.bin", "-binary", *crop, *shift, "-split", "2", str(parity),
            "-o", out, "-binary"]


def magick_decode(picture, out):
    return [MAGICK, picture, "-depth", "8", f"gray:{out}"]


# viewark's picture of the whole tile ROM: 16,384 tiles, 16 a row.
PICTURE_SIZE = "128x8192"

CASES = [
    Case("chipark 16-colour", "chipark", ["0", "art16.pcx", "tiles16.rom"],
         ["art16.pcx"], {"tiles16.rom": ("rom.seed", ROM)}, {},
         [magick_decode("art16.pcx", "magick16.raw")], "ImageMagick decode", 4.0, previous=True),
    Case("chipark 256-colour", "chipark", ["0", "art256.pcx", "tiles256.rom"],
         ["art256.pcx"], {"tiles256.rom": ("rom.seed", ROM)}, {},
         [magick_decode("art256.pcx", "magick256.raw")], "ImageMagick decode", 4.0, previous=True),
    Case("chipark 16-colour PNG", "chipark", ["0", "art16.png", "tiles16png.rom"],
         ["art16.png"], {"tiles16png.rom": ("rom.seed", ROM)}, {},
         [magick_decode("art16.png", "magick16png.raw")], "ImageMagick decode of the PNG", 8.0,
         floor_target=0, pcx="art16.pcx"),
    Case("chipark 256-colour PNG", "chipark", ["0", "art256.png", "tiles256png.rom"],
         ["art256.png"], {"tiles256png.rom": ("rom.seed", ROM)}, {},
         [magick_decode("art256.png", "magick256png.raw")], "ImageMagick decode of the PNG", 8.0,
         floor_target=0, pcx="art256.pcx"),
    # The sprites start 120 sprites before the end of the first file, so the
    # run stores into both files.
    Case("blitark", "blitark", [str(ROM - 120 * 128), "art16.pcx", "sprites1.rom", "sprites2.rom"],
         ["art16.pcx"], {"sprites1.rom": ("rom.seed", ROM), "sprites2.rom": ("rom.seed", ROM)}, {},
         previous=True),
    Case("runark", "runark", ["font.pcx", "font.bin"],
         ["font.pcx"], {"font.bin": ("font.seed", FONT)}, {}, previous=True),
    Case("twinark", "twinark", ["split.bin", "odd1.bin", "even1.bin", "odd2.bin", "even2.bin"],
         ["split.bin"], {}, {"odd1.bin": CHIP, "even1.bin": CHIP, "odd2.bin": CHIP, "even2.bin": CHIP},
         [srec_split(0, 1, "srec-odd1.bin"), srec_split(0, 0, "srec-even1.bin"),
          srec_split(2 * CHIP, 1, "srec-odd2.bin"), srec_split(2 * CHIP, 0, "srec-even2.bin")],
         "srec_cat, 4 runs", 20.0, previous=True),
    Case("fieldark", "fieldark", ["16", "level.map", "level.bin"],
         ["level.map"], {}, {"level.bin": 2 * 128 * 128}, previous=True),
    # The peer writes a PNG of the same pixels, the picture's index bytes,
    # from a raw file; a run of it takes about a second, so it has fewer runs.
    Case("viewark tiles to PNG", "viewark", ["tiles", "rom.seed", "tiles.png"],
         ["rom.seed"], {}, {"tiles.png": None},
         [[MAGICK, "-size", PICTURE_SIZE, "-depth", "8", "gray:tiles-picture.raw", "magick-tiles.png"]],
         "ImageMagick, raw to PNG", 3.0, floor_target=0, runs=3, rounds=5),
    Case("weavark", "weavark", ["chip1.seed", "chip2.seed", "chip3.seed", "chip4.seed", "woven.bin"],
         ["chip1.seed", "chip2.seed", "chip3.seed", "chip4.seed"], {}, {"woven.bin": ROM}),
]


def work_folder(build):
    if "BENCH_WORK" in os.environ:
        return Path(os.environ["BENCH_WORK"]).resolve()
    shm = Path("/dev/shm")
    if shm.is_dir() and os.access(shm, os.W_OK):
        return shm / f"kit-bench-{os.getuid()}"
    return build / "work"


def fresh_inputs(build):
    """Empties the work and scratch folders, writes the inputs into the work
    folder and links the build there as bin; returns both folders. The
    commands name the programs through that link, so that no path with a
    blank reaches hyperfine's splitting of a command."""
    work = work_folder(build)
    scratch = build / "measurements"
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    if run([str(build / "bench" / "bench_make_inputs"), str(work)], build).returncode != 0:
        fail("the inputs could not be written")
    (work / "bin").symlink_to(build)
    return work, scratch


def busy_times():
    """Busy and total time of each processor so far, from /proc/stat."""
    times = {}
    for line in Path("/proc/stat").read_text().splitlines():
        name, *fields = line.split()
        if name.startswith("cpu") and name != "cpu":
            values = [int(v) for v in fields]
            idle = values[3] + values[4]  # idle and waiting for I/O
            times[int(name[3:])] = (sum(values) - idle, sum(values))
    return times


def idlest_cpu():
    """The processor that was busy least over one second: the machine is
    shared, and a processor that another job keeps busy would slow some
    rounds down."""
    allowed = os.sched_getaffinity(0)
    before = busy_times()
    time.sleep(1.0)
    after = busy_times()

    def busy_share(cpu):
        busy = after[cpu][0] - before[cpu][0]
        total = after[cpu][1] - before[cpu][1]
        return busy / total if total else 1.0

    return min(sorted(allowed), key=lambda cpu: (busy_share(cpu), -cpu))


TIMING_CPU = []


def timing_cpu():
    """BENCH_CPU, or the idlest processor at the start of the run."""
    if not TIMING_CPU:
        TIMING_CPU.append(int(os.environ["BENCH_CPU"]) if "BENCH_CPU" in os.environ
                          else idlest_cpu())
    return TIMING_CPU[0]


def fail(message):
    print(f"bench: {message}")
    sys.exit(1)


def run(command, work, env=None):
    return subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, env=env)


def must_run(command, work, env=None):
    result = run(command, work, env)
    if result.returncode != 0:
        fail(f"{' '.join(command)} failed: {result.stdout}{result.stderr}")
    return result


def prepare(work, has_previous):
    for folder in ("floor", "old", "pcx"):
        (work / folder).mkdir(exist_ok=True)
    for case in CASES:
        for name, (seed, _) in case.images.items():
            targets = [work / name, work / "floor" / name, work / "old" / name, work / "pcx" / name]
            for target in targets:
                shutil.copyfile(work / seed, target)


def check_outputs(case, work, has_previous):
    """One run of the tool, its floor and the other commands before the
    timing: each must succeed and leave its files at the expected sizes; the
    peers' output must match the tool's."""
    must_run(case.tool(), work)
    for name, size in case.outputs.items():
        if size is None:  # the floor writes as many bytes as the tool wrote
            case.outputs[name] = (work / name).stat().st_size
    for _, command in case.timed(has_previous)[1:]:
        must_run(command.argv, work)
    sizes = {name: size for name, (_, size) in case.images.items()} | case.outputs
    for name, size in sizes.items():
        for path in (work / name, work / "floor" / name):
            if path.stat().st_size != size:
                fail(f"{path} has {path.stat().st_size} bytes, not {size}")
    if case.program == "twinark":
        for name in case.outputs:
            if (work / name).read_bytes() != (work / f"srec-{name}").read_bytes():
                fail(f"srec_cat's {name} differs from twinark's")
    if "previous" in dict(case.timed(has_previous)):
        for name in list(case.images) + list(case.outputs):
            if (work / name).read_bytes() != (work / "old" / name).read_bytes():
                fail(f"the previous release's {case.program} wrote another {name}")
    if case.pcx:
        for name in case.images:
            if (work / name).read_bytes() != (work / "pcx" / name).read_bytes():
                fail(f"chipark stored other tiles from {case.args[1]} than from {case.pcx}")
    if case.program == "weavark":
        chips = [(work / name).read_bytes() for name in case.inputs]
        woven = (work / "woven.bin").read_bytes()
        for half in range(2):
            part = woven[half * 2 * CHIP:(half + 1) * 2 * CHIP]
            if part[1::2] != chips[2 * half] or part[0::2] != chips[2 * half + 1]:
                fail("weavark's image does not interleave the chip files")
    if case.program == "viewark":
        # Both pictures must hold the same pixels: the grey ramp's level
        # 17 x index in viewark's, the index itself in the raw file.
        for picture in ("tiles.png", "magick-tiles.png"):
            must_run([MAGICK, picture, "-depth", "8", f"gray:{picture}.raw"], work)
        raw = (work / "tiles-picture.raw").read_bytes()
        if (work / "tiles.png.raw").read_bytes() != bytes(17 * index for index in raw):
            fail("viewark's picture differs from the raw pixels given to ImageMagick")
        if (work / "magick-tiles.png.raw").read_bytes() != raw:
            fail("ImageMagick's picture differs from the raw pixels it was given")
    for peer in case.peers:
        if peer[0] == MAGICK and peer[-1].startswith("gray:"):
            raw = work / peer[-1].split(":", 1)[1]
            if raw.stat().st_size != ART_PIXELS:
                fail(f"ImageMagick wrote {raw.stat().st_size} bytes, not {ART_PIXELS}")


def time_commands(commands, work, scratch, tag, rounds=0, runs=0, warmup=WARMUP):
    """Median whole-process times of named commands over `rounds` rounds of
    hyperfine runs, each command in a hyperfine run of its own (so that each
    may have its own environment); the order of the commands turns each
    round, so that a slow spell of the machine does not fall on one command
    only. Returns the medians of all runs and the median of each round."""
    rounds = rounds or ROUNDS
    runs = runs or RUNS
    times = {name: [] for name, _ in commands}
    per_round = []
    for r in range(rounds):
        turned = commands[r % len(commands):] + commands[:r % len(commands)]
        round_medians = {}
        for name, command in turned:
            export = scratch / f"{tag}-{r}-{name}.json"
            hyperfine = ["taskset", "-c", str(timing_cpu()), "hyperfine", "-N", "--warmup", str(warmup),
                         "--runs", str(runs), "--style", "none", "--export-json", str(export)]
            if command.prepare:
                hyperfine += ["--prepare", command.prepare]
            hyperfine += ["-n", name, " ".join(command.argv)]
            result = run(hyperfine, work, os.environ | command.env if command.env else None)
            if result.returncode != 0:
                fail(f"hyperfine failed for {tag}, {name}: {result.stderr}")
            values = json.loads(export.read_text())["results"][0]["times"]
            times[name] += values
            round_medians[name] = statistics.median(values)
        per_round.append(round_medians)
    medians = {name: statistics.median(values) for name, values in times.items()}
    return medians, per_round


def round_range(per_round, numerator, denominator):
    ratios = [r[numerator] / r[denominator] for r in per_round]
    return min(ratios), max(ratios)


def callgrind_counts(command, work, out):
    """Instructions of one run under callgrind: the total, and the part spent
    in the dynamic loader and in shared libraries."""
    result = run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command], work)
    if result.returncode != 0:
        fail(f"callgrind failed for {' '.join(command)}: {result.stderr}")
    return instructions_by_object(out)


def instructions_by_object(path):
    """Self cost (Ir) of each object file, read from a callgrind profile. A
    cost line right after a calls= line is the inclusive cost of that call
    and is not the caller's own."""
    names = {}
    costs = {}
    current = "?"
    skip_next = False
    for line in Path(path).read_text().splitlines():
        if line.startswith("ob="):
            current = compressed_name(line[3:], names)
        elif line.startswith("cob="):
            compressed_name(line[4:], names)
        elif line.startswith("calls="):
            skip_next = True
        elif line[:1].isdigit() or line[:1] in "+-*":
            if skip_next:
                skip_next = False
                continue
            parts = line.split()
            if len(parts) >= 2:
                costs[current] = costs.get(current, 0) + int(parts[1])
    return costs


def compressed_name(text, names):
    # "(3) /lib/libc.so.6" defines id 3; "(3)" refers back to it.
    if text.startswith("("):
        key, _, name = text.partition(")")
        name = name.strip()
        if name:
            names[key] = name
        return names.get(key, name)
    return text


def split_instructions(costs, program):
    # Valgrind's own preloaded library is not part of the run.
    costs = {k: v for k, v in costs.items() if "vgpreload" not in k}
    total = sum(costs.values())
    loader = sum(v for k, v in costs.items() if "ld-linux" in k)
    own = sum(v for k, v in costs.items() if k.endswith(f"/{program}") or k.endswith("/bench_floor"))
    return total, loader, total - loader - own


def syscall_counts(command, work, out):
    """System calls of one run: all of them, and the reads and writes."""
    result = run(["strace", "-o", str(out), *command], work)
    if result.returncode != 0:
        fail(f"strace failed for {' '.join(command)}: {result.stderr}")
    calls = [line for line in out.read_text().splitlines()
             if line and not line.startswith(("+++", "---"))]
    moves = [line for line in calls if line.startswith(("read(", "write(", "pread64(", "pwrite64("))]
    return len(calls), len(moves)


def rss_and_faults(command, work, out):
    """Peak resident memory and minor page faults of one run."""
    result = run(["/usr/bin/time", "-f", "%M %R", "-o", str(out), *command], work)
    if result.returncode != 0:
        fail(f"/usr/bin/time failed for {' '.join(command)}: {result.stderr}")
    kib, faults = out.read_text().split()[-2:]
    return int(kib) * 1024, int(faults)


def fixed_buffers(build):
    result = run([str(build / "bench" / "bench_fixed_buffers")], build)
    return {name: int(size) for name, size in (line.split() for line in result.stdout.splitlines())}


def micro(build, work, scratch):
    out = scratch / "micro.json"
    command = [str(build / "bench" / "bench_micro"), str(work), "--benchmark_min_time=0.2",
               f"--benchmark_out={out}", "--benchmark_out_format=json"]
    print("\n## Microbenchmarks\n", flush=True)
    if subprocess.run(command).returncode != 0:
        fail("the microbenchmarks failed")
    rows = []
    for entry in json.loads(out.read_text())["benchmarks"]:
        rate = []
        if "bytes_per_second" in entry:
            rate.append(f"{entry['bytes_per_second'] / 1e6:,.0f} MB/s")
        if "items_per_second" in entry:
            rate.append(f"{entry['items_per_second'] / 1e6:,.1f} M cells/s")
        rows.append((entry["name"], f"{entry['real_time'] * UNIT_US[entry['time_unit']]:,.1f} µs",
                     ", ".join(rate)))
    return rows


UNIT_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def verdict(ok):
    return "yes" if ok else "**no**"


def spread_text(spread):
    return f"{spread[0]:.2f}–{spread[1]:.2f}"


def machine_line():
    cpu = "?"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    commit = subprocess.run(["git", "describe", "--always", "--dirty"], capture_output=True, text=True,
                            cwd=Path(__file__).parent).stdout.strip() or "?"
    when = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    return f"{when}, {cpu}, {os.cpu_count()} cores, {platform.release()}, commit {commit}"


def file_system_of(path):
    result = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "--target", str(path)],
                            capture_output=True, text=True)
    lines = result.stdout.split()
    return lines[-1] if lines else "?"


# Whole-process rows of the single tools.

def time_cases(work, scratch, has_previous, results):
    timing_rows, previous_rows, png_rows = [], [], []
    print(f"# Whole-process times ({ROUNDS} rounds of {RUNS} runs, {WARMUP} warm-up runs each,"
          f" in {work}, on processor {timing_cpu()})\n")
    for case in CASES:
        check_outputs(case, work, has_previous)
        medians, per_round = time_commands(case.timed(has_previous), work, scratch,
                                           case.name.replace(" ", "-"), case.rounds, case.runs)
        tool, floor, safe_floor = medians["tool"], medians["floor"], medians["safe floor"]
        ratio = tool / floor
        spread = round_range(per_round, "tool", "floor")
        line = (f"{case.name:24} {ms(tool):>10}  floor {ms(floor):>10}  tool/floor {ratio:5.2f}"
                f" (rounds {spread_text(spread)})")
        floor_cell = verdict(ratio <= case.floor_target) if case.floor_target else "—"
        peer_cells = ("", "", "")
        if case.peers:
            peer = sum(medians[name] for name in medians if name.startswith("peer"))
            speedup = peer / tool
            line += f"  {case.peer_name} {ms(peer)}  peer/tool {speedup:5.1f}"
            met = speedup >= case.peer_target
            peer_cells = (f"{case.peer_name}: {ms(peer)}", f"{speedup:.1f}",
                          f"{verdict(met)} (≥ {case.peer_target:g})")
            results.append((f"{case.name}: {case.peer_name} ≥ {case.peer_target:g} × the tool's time",
                            met, f"{speedup:.1f} ×"))
        if case.floor_target:
            results.append((f"{case.name} within {case.floor_target} × its floor",
                            ratio <= case.floor_target, f"{ratio:.2f} ×"))
        print(line, flush=True)
        timing_rows.append((case.name, ms(tool), ms(floor), f"{ratio:.2f}", spread_text(spread),
                            floor_cell, ms(safe_floor), f"{tool / safe_floor:.2f}", *peer_cells))
        if "previous" in medians:
            now_then = tool / medians["previous"]
            then = round_range(per_round, "tool", "previous")
            round_ratios = [r["tool"] / r["previous"] for r in per_round]
            slower_rounds = sum(r > 1.0 for r in round_ratios)
            slower = statistics.median(round_ratios) > 1.0 + SAME_SPEED
            recorded, recorded_ratio = PREVIOUS_RECORDED[case.name]
            previous_rows.append((case.name, ms(tool), ms(medians["previous"]), f"{now_then:.2f}",
                                  spread_text(then), f"{slower_rounds} of {len(round_ratios)}",
                                  f"{recorded:.2f} ms ({recorded_ratio:.2f})", f"{ratio:.2f}",
                                  verdict(not slower)))
            results.append((f"{case.name} not slower than the previous release",
                            not slower, f"now/previous {now_then:.2f}, slower in {slower_rounds} of"
                                        f" {len(round_ratios)} rounds"))
        if "pcx" in medians:
            png_pcx = tool / medians["pcx"]
            spread_pcx = round_range(per_round, "tool", "pcx")
            png_rows.append((case.name, ms(tool), ms(medians["pcx"]), f"{png_pcx:.2f}",
                             spread_text(spread_pcx), verdict(png_pcx <= TIME_TARGET)))
            results.append((f"{case.name} within {TIME_TARGET} × chipark on the PCX file",
                            png_pcx <= TIME_TARGET, f"{png_pcx:.2f} ×"))
    return timing_rows, previous_rows, png_rows


# The flush and the lock: chipark with and without them, on tmpfs and on disk.

FLUSH_ROM = "flush.rom"


def flush_commands(build):
    shim = build / "bench"
    convert = ["0", "art16.pcx"]
    shared = ["bin/bench/bench_chipark_shared", *convert]

    def preload(name):
        return {"LD_PRELOAD": str(shim / f"{name}.so")}

    return [
        ("release", Command(["bin/chipark/chipark", *convert, f"release-{FLUSH_ROM}"])),
        ("floor", Command(["bin/bench/bench_floor", "-r", "art16.pcx", "-r", f"floor/{FLUSH_ROM}",
                           "-w", f"floor/{FLUSH_ROM}", str(ROM)])),
        ("safe floor", Command(["bin/bench/bench_floor", "-s", "-r", "art16.pcx", "-r",
                                f"floor/safe-{FLUSH_ROM}", "-w", f"floor/safe-{FLUSH_ROM}", str(ROM)])),
        ("shared", Command([*shared, f"shared-{FLUSH_ROM}"], preload("bench_preload_nothing"))),
        ("no flush", Command([*shared, f"noflush-{FLUSH_ROM}"], preload("bench_no_flush"))),
        ("no lock", Command([*shared, f"nolock-{FLUSH_ROM}"], preload("bench_no_lock"))),
        ("neither", Command([*shared, f"neither-{FLUSH_ROM}"], preload("bench_no_flush_no_lock"))),
    ]


def flush_folder(folder, build, work):
    """A folder with the inputs of the flush rows and a link to the programs."""
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "floor").mkdir(parents=True)
    (folder / "bin").symlink_to(build)
    shutil.copyfile(work / "art16.pcx", folder / "art16.pcx")
    for prefix in ("release-", "shared-", "noflush-", "nolock-", "neither-", "floor/", "floor/safe-"):
        shutil.copyfile(work / "rom.seed", folder / f"{prefix}{FLUSH_ROM}")


def syscall_names(command, work, out, env=None):
    result = run(["strace", "-f", "-o", str(out), *command.argv], work, os.environ | (env or {}))
    if result.returncode != 0:
        fail(f"strace failed for {' '.join(command.argv)}: {result.stderr}")
    calls = [line.split(None, 1)[-1] for line in out.read_text().splitlines()]
    return sum(c.startswith(("fsync(", "fdatasync(")) for c in calls), \
        sum(c.startswith("flock(") for c in calls)


def time_flush(build, work, scratch):
    """chipark on the 16-colour art: the static release program and its
    floor, and the same program linked dynamically, with and without the
    preloaded libraries that make fsync and flock return at once."""
    settings = [(file_system_of(work), work / "flush"),
                (f"disk of the build folder ({file_system_of(build)})", build / "disk-work")]
    rows = []
    commands = flush_commands(build)
    for label, folder in settings:
        flush_folder(folder, build, work)
        for name, command in commands:
            must_run(command.argv, folder, os.environ | command.env)
        named = dict(commands)
        flushes, locks = syscall_names(named["shared"], folder, scratch / "flush.strace",
                                       named["shared"].env)
        unflushed, _ = syscall_names(named["no flush"], folder, scratch / "noflush.strace",
                                     named["no flush"].env)
        _, unlocked = syscall_names(named["no lock"], folder, scratch / "nolock.strace",
                                    named["no lock"].env)
        if unflushed != 0 or unlocked != 0:
            fail("a preloaded library did not take fsync or flock away")
        medians, per_round = time_commands(commands, folder, scratch, f"flush-{folder.name}")
        shared = medians["shared"]
        # Each cost is the median over the rounds of the round's difference,
        # so that a slow spell of the machine falls on both sides of it.
        flush = statistics.median(r["shared"] - r["no flush"] for r in per_round)
        lock = statistics.median(r["shared"] - r["no lock"] for r in per_round)
        rows.append((label, ms(medians["release"]), ms(medians["floor"]),
                     f"{medians['release'] / medians['floor']:.2f}", ms(medians["safe floor"]), ms(shared),
                     ms(medians["no flush"]), ms(medians["no lock"]), ms(medians["neither"]),
                     f"{ms(flush)} ({flush / shared:.0%})", f"{ms(lock)} ({lock / shared:.0%})",
                     f"{flushes} / {locks}"))
        print(f"flush and lock, {label}: release {ms(medians['release'])}, floor {ms(medians['floor'])},"
              f" shared {ms(shared)}, no flush {ms(medians['no flush'])}, no lock"
              f" {ms(medians['no lock'])}, neither {ms(medians['neither'])}", flush=True)
        shutil.rmtree(folder, ignore_errors=True)
    return rows


# Backgrounds: scenark against chipark on the same pictures, the packer's
# banks against the lower bound, and the growth over the noise pictures.

SCROLL = "scroll.png"  # 512 x 512, 40 unique tiles, some mirrored, 6 banks (bench/inputs.h)
NOISE = {1024: "noise256.png", 4096: "noise512.png", 16384: "noise1024.png"}  # cells: picture
SCENARK_TARGET = 2.0  # scenark/chipark on the same picture at most this


def packed_banks(output):
    """The banks and the lower bound of scenark's line "Packed N colours into
    K banks; no packing needs fewer than L."."""
    for line in output.splitlines():
        if line.startswith("Packed "):
            words = line.rstrip(".").split()
            return int(words[4]), int(words[-1])
    fail(f"scenark printed no packing line: {output}")


def time_backgrounds(work, scratch, results):
    scenark = "bin/scenark/scenark"
    chipark = "bin/chipark/chipark"
    against_rows, pack_rows, growth_rows = [], [], []
    commands = []
    for name, picture in (("scroll", SCROLL), ("noise", NOISE[4096])):
        commands += [(f"scenark-{name}", Command([scenark, "0", picture, f"bg-{name}.rom",
                                                  f"bg-{name}.map", f"bg-{name}.pal"])),
                     (f"chipark-{name}", Command([chipark, "0", picture, f"chip-{name}.rom",
                                                  f"chip-{name}.pal"]))]
        packed = must_run([scenark, "--pack", "0", picture, f"pack-{name}.rom", f"pack-{name}.map",
                           f"pack-{name}.pal"], work)
        banks, lower = packed_banks(packed.stdout)
        pack_rows.append((picture, str(banks), str(lower), f"{banks / lower:.2f}"))
    for command in commands:
        must_run(command[1].argv, work)
    for cells, picture in NOISE.items():
        commands.append((f"growth-{cells}", Command([scenark, "0", picture, f"grow-{cells}.rom",
                                                     f"grow-{cells}.map", f"grow-{cells}.pal"])))
        must_run(commands[-1][1].argv, work)
    rgba = [("chipark-rgba", Command([chipark, "0", "art16-rgba.png", "rgba.rom", "rgba.pal"])),
            ("chipark-indexed", Command([chipark, "0", "art16.png", "indexed.rom", "indexed.pal"]))]
    # The RGBA picture is indexed by its colours, so its tiles' pens may
    # differ from the indexed picture's; the tiles stored are as many.
    stored = {must_run(command.argv, work).stdout.splitlines()[-1] for _, command in rgba}
    if len(stored) != 1:
        fail(f"chipark stored other tiles from the RGBA PNG than from the indexed PNG: {stored}")
    medians, per_round = time_commands(commands + rgba, work, scratch, "backgrounds")
    for name, picture, cells in (("scroll", SCROLL, 4096), ("noise", NOISE[4096], 4096)):
        ratio = medians[f"scenark-{name}"] / medians[f"chipark-{name}"]
        met = ratio <= SCENARK_TARGET
        against_rows.append((f"{picture} ({cells:,} cells)", ms(medians[f"scenark-{name}"]),
                             ms(medians[f"chipark-{name}"]), f"{ratio:.2f}",
                             spread_text(round_range(per_round, f"scenark-{name}", f"chipark-{name}")),
                             f"{verdict(met)} (≤ {SCENARK_TARGET:g})"))
        results.append((f"scenark on {picture} within {SCENARK_TARGET:g} × chipark", met,
                        f"{ratio:.2f} ×"))
    slopes = []
    previous = None
    for cells in NOISE:
        tool = medians[f"growth-{cells}"]
        slope = ""
        if previous is not None:
            step = (tool - medians[f"growth-{previous}"]) / (cells - previous)
            slopes.append(step)
            slope = f"{step * 1e6:.2f} µs"
        growth_rows.append((f"{cells:,}", NOISE[cells], ms(tool), f"{tool / cells * 1e6:.2f} µs", slope))
        previous = cells
    linear = abs(slopes[1] - slopes[0]) <= LINEAR_TOLERANCE * max(slopes)
    results.append(("scenark's time grows linearly with the cells (the two slopes within "
                    f"{LINEAR_TOLERANCE:.0%})", linear,
                    f"{slopes[0] * 1e6:.2f} and {slopes[1] * 1e6:.2f} µs a cell"))
    rgba_ratio = medians["chipark-rgba"] / medians["chipark-indexed"]
    rgba_rows = [("art16-rgba.png against art16.png (320 × 200)", ms(medians["chipark-rgba"]),
                  ms(medians["chipark-indexed"]), f"{rgba_ratio:.2f}",
                  spread_text(round_range(per_round, "chipark-rgba", "chipark-indexed")))]
    print("scenark against chipark: " + ", ".join(f"{r[0]}: {r[3]}" for r in against_rows) +
          f"; growth slopes {slopes[0] * 1e6:.2f} and {slopes[1] * 1e6:.2f} µs a cell;"
          f" chipark RGBA/indexed PNG {rgba_ratio:.2f}", flush=True)
    return backgrounds_text(against_rows, pack_rows, growth_rows, rgba_rows)


# Sprite objects: objark against blitark on the same sheet.

OBJECT_SHEET = "objects.png"  # 512 x 512, 64 frames of 64 x 64 (bench/inputs.h)
OBJARK_TARGET = 2.0  # objark/blitark on the same sheet at most this


def time_objects(work, scratch, results):
    objark = "bin/objark/objark"
    blitark = "bin/blitark/blitark"
    if not (work / objark).exists():
        print("objark is not built; its timing is left out", flush=True)
        return
    commands = [("objark", Command([objark, "--frame", "64x64", "0x80", OBJECT_SHEET, "obj1.rom",
                                    "obj2.rom", "objects.obj", "objects.pal"])),
                ("blitark", Command([blitark, "0x80", OBJECT_SHEET, "blit1.rom", "blit2.rom",
                                     "blit.pal"]))]
    for _, command in commands:
        must_run(command.argv, work)
    medians, per_round = time_commands(commands, work, scratch, "objects")
    ratio = medians["objark"] / medians["blitark"]
    low, high = round_range(per_round, "objark", "blitark")
    results.append((f"objark on {OBJECT_SHEET} (64 frames of 64 × 64) within {OBJARK_TARGET:g} × "
                    "blitark on the same sheet", ratio <= OBJARK_TARGET,
                    f"{ratio:.2f} × ({ms(medians['objark'])} against {ms(medians['blitark'])}; "
                    f"rounds {low:.2f} to {high:.2f})"))
    print(f"objark against blitark: {ratio:.2f}", flush=True)


def backgrounds_text(against_rows, pack_rows, growth_rows, rgba_rows):
    return f"""## Backgrounds

Scenark against chipark on the same 8-bit indexed PNG pictures of 512 × 512 pixels (the same rounds as each other, {ROUNDS} rounds of {RUNS} runs): a scrolling background of 40 unique tiles in 6 banks of 16, laid out in blocks of which some are mirrored (scenark keeps the 40 tiles and maps the 4,096 cells onto them, flips merged; chipark stores all 4,096 cells), and noise, every one of its 4,096 cells unique. Both update a ROM image in place; scenark also writes the map and the palette banks.

{table(("picture", "scenark", "chipark", "scenark/chipark", "per round", "target"), against_rows)}

The packer (`scenark --pack`) on the same pictures: the banks it uses against the lower bound, the most colours one cell needs and the distinct colours over 15, whichever is larger (as scenark prints it).

{table(("picture", "banks", "lower bound", "banks/bound"), pack_rows)}

Growth: scenark on noise pictures of 1,024, 4,096 and 16,384 unique cells; "each cell more": the growth of the time per cell from the row above.

{table(("cells", "picture", "scenark", "per cell", "each cell more"), growth_rows)}

Chipark on the 16-colour 320 × 200 art saved as a PNG of red, green, blue and alpha against the same art as an indexed PNG (as many tiles stored, checked; the RGBA picture is indexed by its colours), in the same rounds:

{table(("picture", "RGBA PNG", "indexed PNG", "RGBA/indexed", "per round"), rgba_rows)}
"""


def replace_backgrounds(build):
    """Runs only the backgrounds and puts their section into results.md in
    place of the one there (before "Targets" when there is none)."""
    work, scratch = fresh_inputs(build)
    results = []
    section = time_backgrounds(work, scratch, results)
    path = Path(__file__).parent / "results.md"
    text = path.read_text()
    start = text.find("\n## Backgrounds\n")
    if start >= 0:
        end = text.find("\n## ", start + 1)
        text = text[:start + 1] + section + text[end:]
    else:
        start = text.find("\n## Targets\n")
        text = text[:start + 1] + section + "\n" + text[start + 1:]
    # Their targets replace the ones of an earlier run in the list of targets.
    lines = [line for line in text.split("\n")
             if not line.startswith(("- met: scenark", "- **not met**: scenark"))]
    at = lines.index("## Targets") + 2
    lines[at:at] = [f"- {'met' if met else '**not met**'}: {line} ({figure})"
                    for line, met, figure in results]
    text = "\n".join(lines)
    path.write_text(text)
    for line, met, figure in results:
        print(f"{'met    ' if met else 'NOT MET'}  {line}: {figure}")
    if "BENCH_WORK" not in os.environ:
        shutil.rmtree(work, ignore_errors=True)


# packark: against the Makefile chain, and over manifests of growing size.

def time_packark(build, work, scratch, results):
    kit = work / "kit"
    shutil.rmtree(kit, ignore_errors=True)
    source = Path(__file__).resolve().parent.parent
    shutil.copytree(source / "examples", kit / "examples", ignore=shutil.ignore_patterns("out"))
    shutil.copytree(source / "samples", kit / "samples")
    examples = kit / "examples"
    bin_path = "../../bin"
    clean = f"make -s clean BIN={bin_path}"
    chain = Command(["make", "-s", "data", f"BIN={bin_path}"], prepare=clean)
    everything = Command(["make", "-s", f"BIN={bin_path}"], prepare=clean)
    packark = Command([f"{bin_path}/packark/packark", "--quiet", "assets.toml"], prepare=clean)
    # Each must build the set the checksums describe, from clean.
    for command in (chain, everything, packark):
        must_run(clean.split(), examples)
        must_run(command.argv, examples)
        must_run(["sha256sum", "--quiet", "-c", "expected.sha256"], examples)
    medians, per_round = time_commands([("packark", packark), ("chain", chain),
                                        ("everything", everything)], examples, scratch,
                                       "packark-examples")
    speedup = medians["chain"] / medians["packark"]
    example_rows = [
        ("examples/assets.toml", ms(medians["packark"]),
         f"make data (the same files): {ms(medians['chain'])}", f"{speedup:.1f}",
         spread_text(round_range(per_round, "chain", "packark")), f"{verdict(speedup >= 3.0)} (≥ 3)"),
        ("examples/assets.toml", ms(medians["packark"]),
         f"make (also draws 4 pictures with viewark): {ms(medians['everything'])}",
         f"{medians['everything'] / medians['packark']:.1f}",
         spread_text(round_range(per_round, "everything", "packark")), "—"),
    ]
    results.append(("packark on the examples ≥ 3 × faster than the Makefile chain of the same files",
                    speedup >= 3.0, f"{speedup:.1f} ×"))
    print(f"packark examples {ms(medians['packark'])}, make data {ms(medians['chain'])},"
          f" chain/packark {speedup:.1f}, make {ms(medians['everything'])}", flush=True)

    pack = work / "pack"
    commands = []
    for count in PACK_COUNTS:
        manifest = f"assets{count}.toml"
        tool = Command(["../bin/packark/packark", "--quiet", manifest])
        must_run(tool.argv, pack)
        images = [f"tile{a:03d}.png" for a in range(count // 2)] + \
                 [f"sprite{a:03d}.png" for a in range(count // 2)]
        floor = ["../bin/bench/bench_floor", "-r", manifest]
        for image in images:
            floor += ["-r", image]
        (pack / "floor" / f"out{count}").mkdir(parents=True, exist_ok=True)
        for name in ("tiles.rom", "sprites1.rom", "sprites2.rom", "assets.h"):
            size = (pack / f"out{count}" / name).stat().st_size
            floor += ["-w", f"floor/out{count}/{name}", str(size)]
        must_run(floor, pack)
        commands += [(f"tool{count}", tool), (f"floor{count}", Command(floor))]
    medians, per_round = time_commands(commands, pack, scratch, "packark-scale")
    rows = []
    previous = None
    slopes = []
    for count in PACK_COUNTS:
        tool, floor = medians[f"tool{count}"], medians[f"floor{count}"]
        slope = ""
        if previous is not None:
            step = (tool - medians[f"tool{previous}"]) / (count - previous)
            slopes.append(step)
            slope = f"{step * 1e6:.1f} µs"
        rows.append((str(count), ms(tool), ms(floor), f"{tool / floor:.2f}",
                     spread_text(round_range(per_round, f"tool{count}", f"floor{count}")),
                     f"{tool / count * 1e6:.1f} µs", slope))
        previous = count
    linear = abs(slopes[1] - slopes[0]) <= LINEAR_TOLERANCE * max(slopes)
    results.append(("packark's time grows linearly with the assets (the two slopes within "
                    f"{LINEAR_TOLERANCE:.0%})", linear,
                    f"{slopes[0] * 1e6:.1f} and {slopes[1] * 1e6:.1f} µs an asset"))
    print("packark by assets: " + ", ".join(f"{r[0]}: {r[1]}" for r in rows), flush=True)
    return example_rows, rows


def count_runs(work, scratch, limits):
    count_rows = []
    for case in CASES:
        tag = case.name.replace(" ", "-")
        tool_ir = split_instructions(callgrind_counts(case.tool(), work, scratch / f"{tag}.callgrind"),
                                     case.program)
        floor_ir = split_instructions(callgrind_counts(case.floor(), work, scratch / f"{tag}-floor.callgrind"),
                                      case.program)
        tool_calls = syscall_counts(case.tool(), work, scratch / f"{tag}.strace")
        floor_calls = syscall_counts(case.floor(), work, scratch / f"{tag}-floor.strace")
        tool_rss, tool_faults = rss_and_faults(case.tool(), work, scratch / f"{tag}.rss")
        floor_rss, floor_faults = rss_and_faults(case.floor(), work, scratch / f"{tag}-floor.rss")
        limit = limits[case.program] + RSS_ALLOWANCE
        count_rows.append((case.name, f"{tool_ir[0]:,}", f"{tool_ir[1]:,} / {tool_ir[2]:,}",
                           f"{floor_ir[0]:,}", f"{tool_calls[0]} ({tool_calls[1]})",
                           f"{floor_calls[0]} ({floor_calls[1]})", f"{tool_faults}", f"{floor_faults}",
                           f"{tool_rss // 1024:,} KiB", f"{floor_rss // 1024:,} KiB",
                           f"{limit // 1024:,} KiB", verdict(tool_rss <= limit)))
    return count_rows


def main():
    if sys.argv[1:] == ["--previous-commit"]:
        print(PREVIOUS_COMMIT)
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--backgrounds":
        replace_backgrounds(Path(sys.argv[2]).resolve())
        return
    if len(sys.argv) not in (2, 3):
        fail("usage: measure.py BUILD_DIR [PREVIOUS_BUILD_DIR]")
    build = Path(sys.argv[1]).resolve()
    previous_build = Path(sys.argv[2]).resolve() if len(sys.argv) == 3 else None
    has_previous = previous_build is not None
    work, scratch = fresh_inputs(build)
    if has_previous:
        (work / "previous").symlink_to(previous_build)
    prepare(work, has_previous)
    limits = fixed_buffers(build)
    results = []

    timing_rows, previous_rows, png_rows = time_cases(work, scratch, has_previous, results)
    flush_rows = time_flush(build, work, scratch)
    example_rows, pack_rows = time_packark(build, work, scratch, results)
    background_text = time_backgrounds(work, scratch, results)
    time_objects(work, scratch, results)

    print("\n# Instructions (callgrind), system calls (strace), page faults and peak memory\n")
    count_rows = count_runs(work, scratch, limits)
    for row in count_rows:
        print("  ".join(row))

    micro_rows = micro(build, work, scratch)

    setting = f"in {'tmpfs' if str(work).startswith('/dev/shm') else work}, pinned to processor {timing_cpu()}"
    write_results(setting, has_previous, timing_rows, previous_rows, png_rows, flush_rows,
                  example_rows, pack_rows, background_text, count_rows, micro_rows, results)
    print("\n# Targets\n")
    for text, met, figure in results:
        print(f"{'met    ' if met else 'NOT MET'}  {text}: {figure}")
    print(f"\nTables written to {Path(__file__).parent / 'results.md'}")
    if "BENCH_WORK" not in os.environ:
        shutil.rmtree(work, ignore_errors=True)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def kept_reading(path):
    """The hand-written section "Reading" of the last results, if any."""
    if not path.exists():
        return ""
    text = path.read_text()
    start = text.find("\n## Reading\n")
    return text[start:].strip() + "\n" if start >= 0 else ""


def write_results(setting, has_previous, timing_rows, previous_rows, png_rows, flush_rows,
                  example_rows, pack_rows, background_text, count_rows, micro_rows, results):
    path = Path(__file__).parent / "results.md"
    reading = kept_reading(path)
    timing_header = ("run", "median", "floor", "tool/floor", "per round", f"≤ {TIME_TARGET}",
                     "safe floor", "tool/safe floor", "peer", "peer/tool", "target")
    previous_header = ("run", "now", f"previous release ({PREVIOUS_COMMIT}), same rounds",
                       "now/previous", "per round", "rounds slower", "recorded then (tool/floor)",
                       "tool/floor now", f"not slower (≤ {1 + SAME_SPEED:g})")
    png_header = ("run", "median", "chipark on the PCX file, same rounds", "PNG/PCX", "per round",
                  f"≤ {TIME_TARGET}")
    flush_header = ("folder", "chipark (release)", "floor", "tool/floor", "safe floor", "chipark, shared",
                    "no fsync", "no flock", "neither", "flush costs", "lock costs",
                    "fsync / flock calls")
    example_header = ("manifest", "packark", "peer", "peer/tool", "per round", "target")
    pack_header = ("assets", "packark", "floor", "tool/floor", "per round", "per asset",
                   "each asset more")
    count_header = ("run", "instructions", "in loader / libraries", "floor", "syscalls (I/O)",
                    "floor", "page faults", "floor", "max RSS", "floor", "limit", "within")
    previous_text = (table(previous_header, previous_rows) if has_previous else
                     "The previous release's programs were not built (bench/run.sh builds them from "
                     f"commit {PREVIOUS_COMMIT} of the repository), so they were not timed.")
    target_lines = "\n".join(f"- {'met' if met else '**not met**'}: {text} ({figure})"
                             for text, met, figure in results)
    text = f"""# Benchmark results

Written by `bench/run.sh` ({machine_line()}).

## Whole-process times

Median whole-process time of each run (hyperfine, `-N`, {ROUNDS} rounds of {RUNS} runs after {WARMUP} warm-up runs, each command in turn, the commands' order turning each round; {setting}), against the floor: a process that reads the same files and writes the same files, of the same sizes, and does nothing else. "Per round": the lowest and highest tool/floor of the single rounds. "Safe floor": the floor writing its files as the kit replaces a file (a new file beside the old one, created exclusively, given its mode, written, flushed, renamed over the old name, the folder flushed), without the kit's checks of the names and its locks. Peer: the tool a user would pick instead, on the same input (the four `srec_cat` runs are added up). The PNG rows convert the same 320 × 200 pictures saved as indexed PNG files; viewark draws all 16,384 tiles of a ROM image into a 128 × 8192 PNG picture, and its peer writes a PNG of the same pixels (their index bytes, checked equal) from a raw file, in 5 rounds of 3 runs; weavark joins four 128 KB chip files into one 512 KB image. "—": no target against the floor.

{table(timing_header, timing_rows)}

## Against the previous release

The same runs of the previous release's programs (built from commit {PREVIOUS_COMMIT}, on copies of the same files), timed in the same rounds; "recorded then" is the median that bench/results.md held for that release, on the machine of that day. A tool counts as slower when the median of its rounds' now/previous is above {1 + SAME_SPEED:g}: the machine is shared, and single rounds of one program against itself differ by a few per cent.

{previous_text}

## PNG against PCX

Chipark on the PNG file against chipark on the PCX file of the same picture (the same tiles, checked), in the same rounds.

{table(png_header, png_rows)}

## The flush and the lock

Chipark on the 16-colour art, in tmpfs and in a folder on the disk of the build folder. "Release": the static program, beside its floor (which neither flushes nor locks) and its safe floor (which writes as the kit does, flushes included, but takes no lock). "Shared": the same program linked dynamically, so that a preloaded library can make `fsync` (and `fdatasync`) or `flock` return at once (each of these four runs preloads one library, "shared" one that changes nothing, so that loading it costs every run alike): the difference, the median over the rounds of each round's difference, is what the flush and the lock cost; on tmpfs both are so small that the machine's noise can show them below zero. The lock's other steps (opening the folder, the checks of the names) stay in every row. The last column counts the calls in one run.

{table(flush_header, flush_rows)}

## packark

The examples' set (examples/assets.toml) by one packark run against the Makefile chain of single-tool runs that builds the same files (`make data` with the release programs: two chipark runs, twinark, blitark, runark, fieldark), each from clean (`make clean` before every run, untimed), all checked against examples/expected.sha256. The Makefile's default goal (`make`) also draws four pictures with viewark, which packark does not: its row is shown, without a target.

{table(example_header, example_rows)}

Manifests of 50, 100 and 200 assets (half tile assets of 160 tiles, half sprite assets of 80 sprites, each from a PNG image of its own, placed automatically; the 200 fill 16,000 of the 16,384 tiles and 8,000 of the 8,191 automatic sprites), with a C header; the floor reads the manifest and the images and writes the same files. "Each asset more": the growth of the time per asset from the row above.

{table(pack_header, pack_rows)}

{background_text}
## Targets

{target_lines}

## Counts

One run of each: instructions (callgrind), with those spent in the dynamic loader and in shared libraries; system calls (strace), reads and writes in brackets; minor page faults and peak resident memory (`/usr/bin/time`) against the limit, the program's buffers plus 2 MiB. Each "floor" column is the floor's figure.

{table(count_header, count_rows)}

## Microbenchmarks

Google Benchmark, of the hot pieces; a PCX or PNG decode is a whole load of the file from the page cache, the map rate counts the map's 20-byte cells, the PNG encoding is that of viewark's picture of a whole tile ROM:

{table(("benchmark", "time per iteration", "rate"), micro_rows)}
"""
    if reading:
        text += "\n" + reading
    path.write_text(text)


if __name__ == "__main__":
    main()
