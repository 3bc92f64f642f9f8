#pragma once

// Without BMI2 every variable shift goes through CL, which costs a move and a flag merge per
// code; processors that have it get their own copy of the functions that code and decode.
#if defined(__x86_64__) && defined(__ELF__)
#define TROVIK_HOT_LOOP __attribute__((target_clones("default", "bmi2")))
#else
#define TROVIK_HOT_LOOP
#endif
