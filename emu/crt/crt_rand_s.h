/* rand_s: a random number from the system's generator, not the seeded
   sequence of rand, for what nobody may guess (temporary names). */
#ifndef EMU_CRT_CRT_RAND_S_H
#define EMU_CRT_CRT_RAND_S_H

#ifdef __cplusplus
extern "C" {
#endif

/* Puts a random 32-bit value in *value: 0, or EINVAL for a null pointer
   (*value then untouched). */
int rand_s(unsigned int* value);

#ifdef __cplusplus
}
#endif

#endif
