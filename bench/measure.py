#!/usr/bin/env python3
"""Times each tool of the kit as a whole process against the floor (a process
that moves the same bytes and does nothing else) and against the tool a user
would pick instead, counts instructions, system calls and peak memory, runs
the microbenchmarks, and writes the tables to bench/results.md.

    measure.py BUILD_DIR        (bench/run.sh builds BUILD_DIR and calls this)

The runs take place in a work folder on tmpfs (/dev/shm) when there is one,
so that the disk's write-back does not blur the times; BENCH_WORK names
another folder. The timing is pinned to one processor (the last one, or
BENCH_CPU), so that a run is not moved between processors half-way. BENCH_ROUNDS
and BENCH_RUNS set the number of timing rounds and the runs of each command in
a round (default 10 and 20)."""

import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROM = 524288
CHIP = 131072
FONT = 4096
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "10"))
RUNS = int(os.environ.get("BENCH_RUNS", "20"))
WARMUP = 5
TIME_TARGET = 1.25
RSS_ALLOWANCE = 2 * 1024 * 1024
MAGICK = "/usr/bin/convert"  # Debian's ImageMagick, not whatever comes first on PATH


@dataclass
class Case:
    name: str  # the row of the table
    program: str  # the program, for its memory limit
    args: list  # the tool's arguments; files are in the work folder
    inputs: list  # files the run only reads
    images: dict  # files the run reads and writes back: name -> (seed file, size)
    outputs: dict  # files the run only writes: name -> size
    peers: list = field(default_factory=list)  # the commands a user would run instead
    peer_name: str = ""
    peer_target: float = 0.0  # peer/tool at least this, when set

    def tool(self):
        return [f"bin/{self.program}/{self.program}"] + self.args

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


def srec_split(start, parity, out):
    crop = ["-crop", hex(start), hex(start + 2 * CHIP)]
    shift = ["-offset", f"-{hex(start)}"] if start else []
    return ["srec_cat", "split.bin", "-binary", *crop, *shift, "-split", "2", str(parity),
            "-o", out, "-binary"]


CASES = [
    Case("chipark 16-colour", "chipark", ["0", "art16.pcx", "tiles16.rom"],
         ["art16.pcx"], {"tiles16.rom": ("rom.seed", ROM)}, {},
         [[MAGICK, "art16.pcx", "-depth", "8", "gray:magick16.raw"]], "ImageMagick decode", 4.0),
    Case("chipark 256-colour", "chipark", ["0", "art256.pcx", "tiles256.rom"],
         ["art256.pcx"], {"tiles256.rom": ("rom.seed", ROM)}, {},
         [[MAGICK, "art256.pcx", "-depth", "8", "gray:magick256.raw"]], "ImageMagick decode", 4.0),
    # The sprites start 120 sprites before the end of the first file, so the
    # run stores into both files.
    Case("blitark", "blitark", [str(ROM - 120 * 128), "art16.pcx", "sprites1.rom", "sprites2.rom"],
         ["art16.pcx"], {"sprites1.rom": ("rom.seed", ROM), "sprites2.rom": ("rom.seed", ROM)}, {}),
    Case("runark", "runark", ["font.pcx", "font.bin"],
         ["font.pcx"], {"font.bin": ("font.seed", FONT)}, {}),
    Case("twinark", "twinark", ["split.bin", "odd1.bin", "even1.bin", "odd2.bin", "even2.bin"],
         ["split.bin"], {}, {"odd1.bin": CHIP, "even1.bin": CHIP, "odd2.bin": CHIP, "even2.bin": CHIP},
         [srec_split(0, 1, "srec-odd1.bin"), srec_split(0, 0, "srec-even1.bin"),
          srec_split(2 * CHIP, 1, "srec-odd2.bin"), srec_split(2 * CHIP, 0, "srec-even2.bin")],
         "srec_cat, 4 runs", 20.0),
    Case("fieldark", "fieldark", ["16", "level.map", "level.bin"],
         ["level.map"], {}, {"level.bin": 2 * 128 * 128}),
]


def work_folder(build):
    if "BENCH_WORK" in os.environ:
        return Path(os.environ["BENCH_WORK"]).resolve()
    shm = Path("/dev/shm")
    if shm.is_dir() and os.access(shm, os.W_OK):
        return shm / f"kit-bench-{os.getuid()}"
    return build / "work"


def timing_cpu():
    if "BENCH_CPU" in os.environ:
        return int(os.environ["BENCH_CPU"])
    return max(os.sched_getaffinity(0))


def fail(message):
    print(f"bench: {message}")
    sys.exit(1)


def run(command, work):
    return subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)


def prepare(work):
    (work / "floor").mkdir(exist_ok=True)
    for case in CASES:
        for name, (seed, _) in case.images.items():
            for target in (work / name, work / "floor" / name):
                shutil.copyfile(work / seed, target)


def check_outputs(case, work):
    """One run of the tool, its floor and its peers before the timing: each
    must succeed and leave its files at the expected sizes; the peers' output
    must match the tool's."""
    for command in [case.tool(), case.floor()] + case.peers:
        result = run(command, work)
        if result.returncode != 0:
            fail(f"{' '.join(command)} failed: {result.stdout}{result.stderr}")
    sizes = {name: size for name, (_, size) in case.images.items()} | case.outputs
    for name, size in sizes.items():
        for path in (work / name, work / "floor" / name):
            if path.stat().st_size != size:
                fail(f"{path} has {path.stat().st_size} bytes, not {size}")
    if case.program == "twinark":
        for name in case.outputs:
            if (work / name).read_bytes() != (work / f"srec-{name}").read_bytes():
                fail(f"srec_cat's {name} differs from twinark's")
    for peer in case.peers:
        if peer[0] == MAGICK:
            raw = work / peer[-1].split(":", 1)[1]
            if raw.stat().st_size != 320 * 200:
                fail(f"ImageMagick wrote {raw.stat().st_size} bytes, not {320 * 200}")


def time_case(case, work, scratch):
    """Median whole-process times over ROUNDS hyperfine runs of all the
    case's commands; the order of the commands turns each round, so that a
    slow spell of the machine does not fall on one command only."""
    commands = [("tool", case.tool()), ("floor", case.floor())]
    commands += [(f"peer{i}", peer) for i, peer in enumerate(case.peers)]
    times = {name: [] for name, _ in commands}
    round_ratios = []
    for r in range(ROUNDS):
        turned = commands[r % len(commands):] + commands[:r % len(commands)]
        export = scratch / f"{case.program}-{r}.json"
        hyperfine = ["taskset", "-c", str(timing_cpu()), "hyperfine", "-N", "--warmup", str(WARMUP),
                     "--runs", str(RUNS), "--style", "none", "--export-json", str(export)]
        for name, command in turned:
            hyperfine += ["-n", name, " ".join(command)]
        result = run(hyperfine, work)
        if result.returncode != 0:
            fail(f"hyperfine failed for {case.name}: {result.stderr}")
        round_times = {entry["command"]: entry["times"]
                       for entry in json.loads(export.read_text())["results"]}
        for name, values in round_times.items():
            times[name] += values
        round_ratios.append(statistics.median(round_times["tool"]) /
                            statistics.median(round_times["floor"]))
    medians = {name: statistics.median(values) for name, values in times.items()}
    peer = sum(medians[name] for name in medians if name.startswith("peer")) if case.peers else None
    return medians["tool"], medians["floor"], peer, (min(round_ratios), max(round_ratios))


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


def max_rss(command, work, out):
    result = run(["/usr/bin/time", "-f", "%M", "-o", str(out), *command], work)
    if result.returncode != 0:
        fail(f"/usr/bin/time failed for {' '.join(command)}: {result.stderr}")
    return int(out.read_text().split()[-1]) * 1024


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


def main():
    if len(sys.argv) != 2:
        fail("usage: measure.py BUILD_DIR")
    build = Path(sys.argv[1]).resolve()
    work = work_folder(build)
    scratch = build / "measurements"
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    if run([str(build / "bench" / "bench_make_inputs"), str(work)], build).returncode != 0:
        fail("the inputs could not be written")
    # The commands name the programs through a link in the work folder, so
    # that no path with a blank reaches hyperfine's splitting of a command.
    (work / "bin").symlink_to(build)
    prepare(work)
    limits = fixed_buffers(build)

    timing_rows = []
    count_rows = []
    print(f"# Whole-process times ({ROUNDS} rounds of {RUNS} runs, {WARMUP} warm-up runs each,"
          f" in {work}, on processor {timing_cpu()})\n")
    for case in CASES:
        check_outputs(case, work)
        tool, floor, peer, spread = time_case(case, work, scratch)
        ratio = tool / floor
        spread_text = f"{spread[0]:.2f}–{spread[1]:.2f}"
        line = (f"{case.name:20} {ms(tool):>10}  floor {ms(floor):>10}  tool/floor {ratio:5.2f}"
                f" (rounds {spread_text})")
        peer_cells = ("", "", "")
        if peer is not None:
            speedup = peer / tool
            line += f"  {case.peer_name} {ms(peer)}  peer/tool {speedup:5.1f}"
            peer_cells = (f"{case.peer_name}: {ms(peer)}", f"{speedup:.1f}",
                          f"{verdict(speedup >= case.peer_target)} (≥ {case.peer_target:g})")
        print(line, flush=True)
        timing_rows.append((case.name, ms(tool), ms(floor), f"{ratio:.2f}", spread_text,
                            f"{verdict(ratio <= TIME_TARGET)}", *peer_cells))

        tag = case.name.replace(" ", "-")
        tool_ir = split_instructions(callgrind_counts(case.tool(), work, scratch / f"{tag}.callgrind"),
                                     case.program)
        floor_ir = split_instructions(callgrind_counts(case.floor(), work, scratch / f"{tag}-floor.callgrind"),
                                      case.program)
        tool_calls = syscall_counts(case.tool(), work, scratch / f"{tag}.strace")
        floor_calls = syscall_counts(case.floor(), work, scratch / f"{tag}-floor.strace")
        tool_rss = max_rss(case.tool(), work, scratch / f"{tag}.rss")
        floor_rss = max_rss(case.floor(), work, scratch / f"{tag}-floor.rss")
        limit = limits[case.program] + RSS_ALLOWANCE
        count_rows.append((case.name, f"{tool_ir[0]:,}", f"{tool_ir[1]:,} / {tool_ir[2]:,}",
                           f"{floor_ir[0]:,}", f"{tool_calls[0]} ({tool_calls[1]})",
                           f"{floor_calls[0]} ({floor_calls[1]})", f"{tool_rss // 1024:,} KiB",
                           f"{floor_rss // 1024:,} KiB", f"{limit // 1024:,} KiB",
                           verdict(tool_rss <= limit)))

    print("\n# Instructions (callgrind), system calls (strace) and peak memory\n")
    count_header = ("run", "instructions", "in loader / libraries", "floor", "syscalls (I/O)",
                    "floor", "max RSS", "floor", "limit", "within")
    for row in count_rows:
        print("  ".join(f"{h}: {v}" for h, v in zip(count_header, row)))

    micro_rows = micro(build, work, scratch)

    timing_header = ("run", "median", "floor", "tool/floor", "per round", f"≤ {TIME_TARGET}",
                     "peer", "peer/tool", "target")
    setting = f"in {'tmpfs' if str(work).startswith('/dev/shm') else work}, pinned to processor {timing_cpu()}"
    write_results(setting, timing_header, timing_rows, count_header, count_rows, micro_rows)
    print(f"\nTables written to {Path(__file__).parent / 'results.md'}")
    if "BENCH_WORK" not in os.environ:
        shutil.rmtree(work, ignore_errors=True)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def write_results(setting, timing_header, timing_rows, count_header, count_rows, micro_rows):
    text = f"""# Benchmark results

Written by `bench/run.sh` ({machine_line()}).

Median whole-process time of each run (hyperfine, `-N`, {ROUNDS} rounds of {RUNS} runs after {WARMUP} warm-up runs, the commands' order turning each round; {setting}), against the floor: a process that reads the same files and writes the same files, of the same sizes, and does nothing else. "Per round": the lowest and highest tool/floor of the single rounds. Peer: the tool a user would pick instead, on the same input (the four `srec_cat` runs are added up).

{table(timing_header, timing_rows)}

One run of each: instructions (callgrind), with those spent in the dynamic loader and in shared libraries; system calls (strace), reads and writes in brackets; peak resident memory (`/usr/bin/time`) against the limit, the program's fixed buffers plus 2 MiB. Each "floor" column is the floor's figure.

{table(count_header, count_rows)}

Microbenchmarks (Google Benchmark) of the hot pieces; a PCX decode is a whole load of the file from the page cache, the map rate counts the map's 20-byte cells:

{table(("benchmark", "time per iteration", "rate"), micro_rows)}
"""
    (Path(__file__).parent / "results.md").write_text(text)


if __name__ == "__main__":
    main()
