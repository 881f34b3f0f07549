// A library for LD_PRELOAD that starts a program with the x87 unit at a 53-bit significand, the
// control word 0x027F with which a Windows process begins, instead of the 0x037F that Linux gives
// it. Its constructor runs before the program's own start-up code.
namespace {

__attribute__((constructor)) void StartWithA53BitSignificand()
{
    const unsigned short control = 0x027F;
    asm volatile("fldcw %0" : : "m"(control));
}

}  // namespace
