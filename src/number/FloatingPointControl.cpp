#include "number/FloatingPointControl.h"

#include "number/Extended.h"

void UseExtendedPrecision()
{
#if VANTREL_EXTENDED_IS_X87
    // Precision control is bits 8 and 9 (11: 64 bits), rounding control bits 10 and 11 (00: to
    // nearest). The memory clobber keeps the compiler from moving the column's first loads of
    // operands above the new word.
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control) : : "memory");
    control = static_cast<unsigned short>((control & ~0x0F00u) | 0x0300u);
    asm volatile("fldcw %0" : : "m"(control) : "memory");
#endif
}
