#pragma once

// Points DISPLAY at a private virtual X server when the machine has no display, as the end-to-end
// tests do, so that the window's benchmarks run anywhere; the server stops when the process ends.
// Later calls do nothing.
void UsePrivateDisplayWhereNone();
