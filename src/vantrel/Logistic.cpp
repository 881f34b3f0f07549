/*
 * Iterates x from 0.5 in Extended; regrouping the products can change how they round.
 */
#include "vantrel/Logistic.h"

Extended Logistic(float r, int n)
{
    const Extended rate(r);
    const Extended one(1.0f);
    Extended x(0.5f);
    for (int step = 0; step < n; ++step) {
        x = (rate * x) * (one - x);
    }
    return x;
}
