#pragma once

#include <cfloat>

// The number type of the diagram's arithmetic: the x87 extended format, with its 64-bit
// significand, rounded to nearest with ties to even. Where long double is that format it is
// long double and the x87 unit computes; everywhere else, and wherever the build defines
// VANTREL_SOFT_EXTENDED, it is CSoftExtended, the same format in integer arithmetic. Both give the
// same bits for every value the diagram forms.
#if (defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64
#define VANTREL_LONG_DOUBLE_IS_X87 1
#else
#define VANTREL_LONG_DOUBLE_IS_X87 0
#endif

#if VANTREL_LONG_DOUBLE_IS_X87 && !defined(VANTREL_SOFT_EXTENDED)
#define VANTREL_EXTENDED_IS_X87 1
using Extended = long double;
#else
#define VANTREL_EXTENDED_IS_X87 0
#include "number/SoftExtended.h"
using Extended = CSoftExtended;
#endif
