/* The growable array called from C: a C program that declares the functions
 * from their documented prototypes (runtime/memory/xarray/xarray.h is a C++
 * header) links against the libraries and appends through xar_append, which
 * the C++ tree otherwise reaches inline. Exit status 0 when every check
 * holds; each failed check is printed. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

void* xar_alloc_global(int32_t count, int32_t elem_size, int32_t step);
void xar_free(void* array);
int32_t xar_count(const void* array);
void* xar_append(void* array, int32_t n, const void* source);

static int failures = 0;

static void check(int holds, const char* what) {
  if (!holds) {
    printf("xarray_c_test: failed: %s\n", what);
    failures++;
  }
}

int main(void) {
  int32_t* a = (int32_t*)xar_alloc_global(0, (int32_t)sizeof(int32_t), 4);
  check(a != NULL, "an empty array of 4-byte elements");
  if (a == NULL) return 1;

  /* One at a time: in place while the block has room, grown by the step
   * when it has not. Each call gives the element it added. */
  int ok = 1;
  for (int32_t i = 0; i < 1000; i++) {
    int32_t* added = (int32_t*)xar_append(&a, 1, &i);
    if (added == NULL || added != a + i || *added != i) ok = 0;
  }
  check(ok, "each append gives its own element, holding the value");
  check(xar_count(&a) == 1000, "1000 elements after 1000 appends");
  ok = 1;
  for (int32_t i = 0; i < 1000; i++)
    if (a[i] != i) ok = 0;
  check(ok, "the elements in order after the array grew");

  /* Without a source the new elements are zero. */
  int32_t* zeroed = (int32_t*)xar_append(&a, 3, NULL);
  check(zeroed == a + 1000 && zeroed[0] == 0 && zeroed[1] == 0 && zeroed[2] == 0, "3 zeroed elements");

  /* A source inside the array: read from where it is when the array moves. */
  int32_t* copied = (int32_t*)xar_append(&a, 5, a + 10);
  check(copied == a + 1003, "5 elements copied from the array itself");
  if (copied != NULL) {
    int32_t expected[5] = {10, 11, 12, 13, 14};
    check(memcmp(copied, expected, sizeof expected) == 0, "the copies of elements 10-14");
  }
  check(xar_count(&a) == 1008, "1008 elements in all");

  /* No elements: nothing changes. */
  xar_append(&a, 0, NULL);
  check(xar_count(&a) == 1008, "an append of 0 elements adds none");

  xar_free(&a);
  check(a == NULL, "the caller's pointer is cleared by xar_free");
  return failures == 0 ? 0 : 1;
}
