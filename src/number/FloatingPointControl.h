#pragma once

// Puts the x87 unit into the state the diagram's arithmetic is defined in: a 64-bit significand
// and rounding to nearest, ties to even; the exception masks and the rest of the control word
// stay as they are. Where the diagram's arithmetic runs in software (CSoftExtended) it does
// nothing: no x87 instruction is involved then.
//
// Start-up normally leaves the unit so, but not everywhere: a Windows process begins with a 53-bit
// significand until its C runtime resets the unit, new threads may begin that way too, and a
// driver or overlay library loaded into the process can change the word at any time. So the
// column step calls this before each column rather than trusting the process's start.
void UseExtendedPrecision();
