// A library for the loading tests: it exports a marker of the start-up's
// version probe and a function to call through the address found.
#define DLL_TEST_EXPORT extern "C" __attribute__((visibility("default"), used))

DLL_TEST_EXPORT void i_am_282007010_000(void) {}
DLL_TEST_EXPORT int dll_test_twice(int x) { return 2 * x; }
