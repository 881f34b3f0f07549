/*
 * Iterates the logistic map; the grouping of the products fixes their rounding.
 */
#include "Logistic.h"

long double Logistic(float r, int n)
{
    const long double rate = r;
    long double x = 0.5L;
    for (int step = 0; step < n; ++step) {
        x = (rate * x) * (1.0L - x);
    }
    return x;
}
