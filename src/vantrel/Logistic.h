#pragma once

#include "number/Extended.h"

// The state of the logistic map x <- r*x*(1-x) after n steps from 0.5, in extended precision and
// not rounded further; 0.5 for n <= 0.
Extended Logistic(float r, int n);
