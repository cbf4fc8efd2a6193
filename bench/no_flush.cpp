// Preloaded into a dynamically linked program (LD_PRELOAD), this makes
// fsync and fdatasync return at once with success, so that a benchmark run
// with it and one without show what flushing files to the disk costs. For
// the benchmark only: a program run with it loses the promise that its
// files are on the disk when it ends.
extern "C" int fsync(int) {
    return 0;
}

extern "C" int fdatasync(int) {
    return 0;
}
