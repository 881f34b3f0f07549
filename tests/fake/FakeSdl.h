#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A stand-in for the SDL2 functions that the program calls, linked in place of the library. Each
// function is defined with SDL2's own prototype, so the program's code compiles and links against
// it unchanged. Every call is recorded in order as one line of text, "SDL_Name(arguments)", with
// the handles that the stand-in handed out written by name ("window1", "renderer1", "texture1"),
// a null pointer as "null" and any other pointer as Pointer() writes it. A test scripts each
// function's result, SDL_GetError's text and what SDL_PollEvent hands back.
namespace fakesdl {

// What one SDL_UpdateTexture was given, reduced to what a test compares: the uploads of a run tell
// what each present showed without keeping whole pictures.
struct Upload {
    // Pixels whose word is not opaque black, 0xFF000000.
    int changedPixels = 0;
    // Columns that hold at least one such pixel.
    int changedColumns = 0;
    // The first such pixel in row-major order, as its index x + y * width and its word; -1 and 0
    // when there is none.
    int firstChangedIndex = -1;
    Uint32 firstChangedWord = 0;
    // A hash of every pixel word, equal for equal pictures of one size.
    std::uint64_t hash = 0;
};

// Forgets every call, upload, scripted result, event and handle; the error text becomes empty,
// which is what SDL2 gives when nothing has failed.
void Reset();
// Forgets the calls and uploads so far and keeps the rest: a test that has set a screen up can
// then compare only what its own step did.
void ClearCalls();

// The result that the next calls of an int-returning function give: SDL_Init,
// SDL_SetRenderDrawColor, SDL_RenderClear, SDL_UpdateTexture or SDL_RenderCopy. 0 unless set.
void SetResult(const std::string& function, int result);
// Makes SDL_CreateWindow, SDL_CreateRenderer or SDL_CreateTexture give a null handle.
void SetNullHandle(const std::string& function);
void SetError(const std::string& text);
// The name SDL_GetCurrentVideoDriver gives, "x11" unless set; nullptr makes it give a null
// pointer, as SDL2 does when no video driver is initialised.
void SetVideoDriver(const char* name);
// The value SDL_GetHint gives for a hint, as SDL2 gives an environment variable of the hint's name
// when the hint itself is not set; nullptr, as for every hint not set, makes it give a null
// pointer.
void SetHint(const std::string& name, const char* value);

// Events for SDL_PollEvent. Poll number n (counted from 1) gives the event scheduled for it if
// there is one, and otherwise the head of the queue. With neither, it gives 0 and writes a quit
// request into the record, as SDL2 may leave any contents there: code that reads the record of an
// empty poll then sees a quit.
void QueueEvent(const SDL_Event& event);
void EventOnPoll(int pollNumber, const SDL_Event& event);

SDL_Event QuitEvent();
SDL_Event MotionEvent(int x, int y, int xrel, int yrel);
// An event of the given type whose other bytes are all 0x5A, so that a field read from the wrong
// member shows as 0x5A5A5A5A.
SDL_Event EventOfType(Uint32 type);
// A window event of the given kind, its other bytes 0x5A as above.
SDL_Event WindowEvent(SDL_WindowEventID kind);

// The calls so far, in order, and the same reduced to the functions' names.
const std::vector<std::string>& Calls();
std::vector<std::string> CallNames();
// Adds a line of the test's own to the call log, for something the program does that SDL2 does not
// see, such as freeing memory.
void Record(const std::string& entry);
const std::vector<Upload>& Uploads();

// How a pointer argument appears in the call log.
std::string Pointer(const void* pointer);

// How a child process ended, what it wrote, and the calls that it made through the stand-in.
struct ChildRun {
    // The exit status when the child exited, and -1 when a signal ended it.
    int exitStatus = -1;
    int signal = 0;
    std::string standardOutput;
    std::string standardError;
    std::vector<std::string> calls;
};

// Runs body in a forked child whose standard output and standard error go to files that the
// parent reads afterwards. The child writes each call to its log file unbuffered as it is made, so
// the log is complete even when the code under test ends the process with exit(). A body that
// returns ends the child with status 0. The child starts with this process's script.
ChildRun RunInChild(const std::function<void()>& body);

}  // namespace fakesdl
