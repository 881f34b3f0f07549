#pragma once

// The whole life of the program's window: opens it, draws the diagram one column per frame while
// polling one event per frame, and closes it after the first quit request. Returns the exit
// status, 0; an SDL2 failure ends the process from inside instead.
int RunFrameLoop();
