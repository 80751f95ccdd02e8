// Shared library loaded by the LoadLibrary tests.
extern "C" __attribute__((visibility("default"))) int emu_testmod_triple(int x) { return 3 * x; }
