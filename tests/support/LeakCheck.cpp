#include "support/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>

namespace {

// Overwrites the stack below the caller's frame, where the frames of earlier
// calls left their values. Not instrumented, so that the area lies on the
// thread's own stack (where the leak check looks) rather than on
// AddressSanitizer's separate stack for locals.
__attribute__((noinline, no_sanitize_address)) void clearStackBelowCaller()
{
    volatile std::uintptr_t area[(2 << 20) / sizeof(std::uintptr_t)];
    for (std::size_t i = 0; i < sizeof area / sizeof area[0]; ++i)
        area[i] = 0;
}

// Clears the calling thread's vector registers, which the leak check takes
// as roots too. The C library's copy and fill functions move data (arrays of
// pointers among it) through them, on processors with AVX-512 through
// xmm16 to xmm31, which little else touches: a pointer into the solver's
// model copied there during a build stayed until the process ended and kept
// a lost optimiser, and all its model, from the report.
__attribute__((noinline)) void clearVectorRegisters()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f"))
        asm volatile("vpxord %zmm16, %zmm16, %zmm16\n vpxord %zmm17, %zmm17, %zmm17\n"
                     "vpxord %zmm18, %zmm18, %zmm18\n vpxord %zmm19, %zmm19, %zmm19\n"
                     "vpxord %zmm20, %zmm20, %zmm20\n vpxord %zmm21, %zmm21, %zmm21\n"
                     "vpxord %zmm22, %zmm22, %zmm22\n vpxord %zmm23, %zmm23, %zmm23\n"
                     "vpxord %zmm24, %zmm24, %zmm24\n vpxord %zmm25, %zmm25, %zmm25\n"
                     "vpxord %zmm26, %zmm26, %zmm26\n vpxord %zmm27, %zmm27, %zmm27\n"
                     "vpxord %zmm28, %zmm28, %zmm28\n vpxord %zmm29, %zmm29, %zmm29\n"
                     "vpxord %zmm30, %zmm30, %zmm30\n vpxord %zmm31, %zmm31, %zmm31\n");
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroall");
    else
        asm volatile("pxor %xmm0, %xmm0\n pxor %xmm1, %xmm1\n pxor %xmm2, %xmm2\n pxor %xmm3, %xmm3\n"
                     "pxor %xmm4, %xmm4\n pxor %xmm5, %xmm5\n pxor %xmm6, %xmm6\n pxor %xmm7, %xmm7\n"
                     "pxor %xmm8, %xmm8\n pxor %xmm9, %xmm9\n pxor %xmm10, %xmm10\n pxor %xmm11, %xmm11\n"
                     "pxor %xmm12, %xmm12\n pxor %xmm13, %xmm13\n pxor %xmm14, %xmm14\n pxor %xmm15, %xmm15\n");
#endif
}

} // namespace

void kovra_test::checkLeaksNow()
{
    clearStackBelowCaller();
    clearVectorRegisters();
    __lsan_do_leak_check();
}

#else

void kovra_test::checkLeaksNow()
{
}

#endif
