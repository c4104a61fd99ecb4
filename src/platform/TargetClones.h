#pragma once

// LUPORA_AVX2_CLONES before a function makes it twice, for processors with AVX2 and for the
// others, the one to run chosen as the program is loaded. Not under the sanitizers: their
// runtimes are not ready yet when the loader runs that choice, which is instrumented as any
// other function, and the program would crash before main.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define LUPORA_AVX2_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define LUPORA_AVX2_CLONES
#endif
#endif
#ifndef LUPORA_AVX2_CLONES
#define LUPORA_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
