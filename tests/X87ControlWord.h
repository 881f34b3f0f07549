#pragma once

#if defined(__i386__) || defined(__x86_64__)

// The x87 unit's control word: precision, rounding and exception masks, read and set as the
// tests need them to see or provoke what the program must cope with.
inline unsigned short X87ControlWord()
{
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void SetX87ControlWord(unsigned short control)
{
    asm volatile("fldcw %0" : : "m"(control));
}

#endif
