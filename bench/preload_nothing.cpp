// Preloaded into a dynamically linked program (LD_PRELOAD) in place of the
// libraries that take fsync or flock away, and changing nothing, so that
// every run of that comparison pays the same for loading one more library.
extern "C" int bench_preload_nothing() {
    return 0;
}
