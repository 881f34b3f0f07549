#include "vantrel/FrameLoop.h"

#include <SDL.h>

// The command line is accepted and ignored: the program has no options.
int main(int /*argc*/, char* /*argv*/[])
{
    return RunFrameLoop();
}
