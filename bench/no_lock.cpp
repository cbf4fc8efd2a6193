// Preloaded into a dynamically linked program (LD_PRELOAD), this makes flock
// return at once with success, so that a benchmark run with it and one
// without show what taking the ROM files' locks costs. For the benchmark
// only: runs with it on one ROM image no longer take turns.
extern "C" int flock(int, int) {
    return 0;
}
