#include "fake/FakeSdl.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace fakesdl {
namespace {

constexpr Uint32 kOpaqueBlack = 0xFF000000u;

struct Texture {
    int width = 0;
    int height = 0;
};

struct State {
    std::vector<std::string> calls;
    std::vector<Upload> uploads;
    std::map<std::string, int> results;
    std::set<std::string> nullHandles;
    std::string error;
    std::optional<std::string> videoDriver = std::string("x11");
    std::map<std::string, std::string> hints;
    std::deque<SDL_Event> queue;
    std::map<int, SDL_Event> scheduled;
    int polls = 0;
    // Handles are addresses inside this array: distinct, never null, and never dereferenced.
    char handleStore[64] = {};
    int handlesGiven = 0;
    std::map<std::string, int> kindsGiven;
    std::map<const void*, std::string> handleNames;
    std::map<const void*, Texture> textures;
    // In a child of RunInChild, the file that every call is also written to as it is made.
    int logFd = -1;
};

State& Current()
{
    static State state;
    return state;
}

// Built on first use rather than at start-up, so that a failed allocation is an exception in the
// test that asked and not a crash before main.
bool GivesResult(const std::string& function)
{
    static const std::set<std::string> functions = {"SDL_Init", "SDL_SetRenderDrawColor",
                                                    "SDL_RenderClear", "SDL_UpdateTexture",
                                                    "SDL_RenderCopy"};
    return functions.count(function) != 0;
}

bool GivesHandle(const std::string& function)
{
    static const std::set<std::string> functions = {"SDL_CreateWindow", "SDL_CreateRenderer",
                                                    "SDL_CreateTexture"};
    return functions.count(function) != 0;
}

std::string Hex(unsigned value)
{
    char text[16];
    // The buffer holds "0x" and the eight digits of any unsigned with room to spare, so the text
    // is never cut short.
    (void)std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string Decimal(int value)
{
    return std::to_string(value);
}

std::string Rect(const SDL_Rect* rect)
{
    if (rect == nullptr) {
        return "null";
    }
    return "{" + Decimal(rect->x) + ", " + Decimal(rect->y) + ", " + Decimal(rect->w) + ", " +
           Decimal(rect->h) + "}";
}

std::string Quoted(const char* text)
{
    return text == nullptr ? "null" : "\"" + std::string(text) + "\"";
}

void Log(const std::string& function, const std::vector<std::string>& arguments)
{
    std::string entry = function + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        entry += (i > 0 ? ", " : "") + arguments[i];
    }
    entry += ")";
    Record(entry);
}

int ResultOf(const std::string& function)
{
    const auto found = Current().results.find(function);
    return found == Current().results.end() ? 0 : found->second;
}

// A new handle of the given kind, or null when the test asked for a failure.
void* NewHandle(const std::string& function, const std::string& kind)
{
    State& state = Current();
    if (state.nullHandles.count(function) != 0) {
        return nullptr;
    }
    if (state.handlesGiven == static_cast<int>(sizeof state.handleStore)) {
        throw std::length_error("the stand-in for SDL2 ran out of handles");
    }
    void* handle = &state.handleStore[state.handlesGiven++];
    state.handleNames[handle] = kind + Decimal(++state.kindsGiven[kind]);
    return handle;
}

// Reads the buffer two pixels at a time, hashing in two interleaved lanes: a run of the whole
// diagram uploads over a thousand pictures of 3.6 MB, and one multiply chain per pixel would make
// the hashing the slowest part of the test.
Upload Snapshot(const void* pixels, int width, int height, int pitch)
{
    Upload upload;
    std::vector<char> columnChanged(static_cast<size_t>(width), 0);
    std::uint64_t lanes[2] = {0xcbf29ce484222325u, 0x84222325cbf29ce4u};
    constexpr std::uint64_t kPrime = 0x100000001b3u;
    constexpr std::uint64_t kBlackPair = (std::uint64_t{kOpaqueBlack} << 32) | kOpaqueBlack;
    const auto* bytes = static_cast<const unsigned char*>(pixels);

    auto notePixel = [&](int x, int y, Uint32 word) {
        if (word == kOpaqueBlack) {
            return;
        }
        if (upload.changedPixels++ == 0) {
            upload.firstChangedIndex = x + y * width;
            upload.firstChangedWord = word;
        }
        if (columnChanged[static_cast<size_t>(x)] == 0) {
            columnChanged[static_cast<size_t>(x)] = 1;
            ++upload.changedColumns;
        }
    };

    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        int x = 0;
        for (; x + 1 < width; x += 2) {
            std::uint64_t pair = 0;
            std::memcpy(&pair, row + static_cast<size_t>(x) * 4, sizeof pair);
            std::uint64_t& lane = lanes[(x / 2) % 2];
            lane = (lane ^ pair) * kPrime;
            if (pair != kBlackPair) {
                notePixel(x, y, static_cast<Uint32>(pair));
                notePixel(x + 1, y, static_cast<Uint32>(pair >> 32));
            }
        }
        if (x < width) {
            Uint32 word = 0;
            std::memcpy(&word, row + static_cast<size_t>(x) * 4, sizeof word);
            lanes[0] = (lanes[0] ^ word) * kPrime;
            notePixel(x, y, word);
        }
    }
    upload.hash = lanes[0] ^ (lanes[1] * kPrime);
    return upload;
}

std::string ReadWhole(std::FILE* file)
{
    std::string text;
    char chunk[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(fileno(file), chunk, sizeof chunk, offset);
        if (got <= 0) {
            return text;
        }
        text.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
}

// An event whose every byte is the given one. SDL_Event is a union of C structs, some with float
// fields; a byte pattern across all of it is exactly what the tests want, as a field read from the
// wrong member then shows the pattern.
SDL_Event EventOfBytes(unsigned char byte)
{
    SDL_Event event;
    // cppcheck-suppress memsetClassFloat ; the bytes are the point, whatever a float makes of them
    std::memset(&event, byte, sizeof event);
    return event;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void Reset()
{
    State& state = Current();
    const int logFd = state.logFd;
    state = State();
    state.logFd = logFd;
}

void ClearCalls()
{
    Current().calls.clear();
    Current().uploads.clear();
}

void SetResult(const std::string& function, int result)
{
    if (!GivesResult(function)) {
        throw std::invalid_argument(function + " gives no result that a test can set");
    }
    Current().results[function] = result;
}

void SetNullHandle(const std::string& function)
{
    if (!GivesHandle(function)) {
        throw std::invalid_argument(function + " gives no handle");
    }
    Current().nullHandles.insert(function);
}

void SetError(const std::string& text)
{
    Current().error = text;
}

void SetVideoDriver(const char* name)
{
    Current().videoDriver =
        name == nullptr ? std::nullopt : std::optional<std::string>(std::string(name));
}

void SetHint(const std::string& name, const char* value)
{
    if (value == nullptr) {
        Current().hints.erase(name);
    } else {
        Current().hints[name] = value;
    }
}

void QueueEvent(const SDL_Event& event)
{
    Current().queue.push_back(event);
}

void EventOnPoll(int pollNumber, const SDL_Event& event)
{
    Current().scheduled[pollNumber] = event;
}

SDL_Event QuitEvent()
{
    SDL_Event event = EventOfBytes(0);
    event.type = SDL_QUIT;
    return event;
}

SDL_Event MotionEvent(int x, int y, int xrel, int yrel)
{
    SDL_Event event = EventOfBytes(0);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

SDL_Event EventOfType(Uint32 type)
{
    SDL_Event event = EventOfBytes(0x5A);
    event.type = type;
    return event;
}

SDL_Event WindowEvent(SDL_WindowEventID kind)
{
    SDL_Event event = EventOfType(SDL_WINDOWEVENT);
    event.window.event = static_cast<Uint8>(kind);
    return event;
}

const std::vector<std::string>& Calls()
{
    return Current().calls;
}

std::vector<std::string> CallNames()
{
    std::vector<std::string> names;
    for (const std::string& call : Current().calls) {
        names.push_back(call.substr(0, call.find('(')));
    }
    return names;
}

void Record(const std::string& entry)
{
    State& state = Current();
    state.calls.push_back(entry);
    if (state.logFd >= 0) {
        const std::string line = entry + "\n";
        // One write per call, unbuffered, so that an exit() right after it loses nothing.
        if (write(state.logFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            std::abort();
        }
    }
}

const std::vector<Upload>& Uploads()
{
    return Current().uploads;
}

std::string Pointer(const void* pointer)
{
    if (pointer == nullptr) {
        return "null";
    }
    const auto found = Current().handleNames.find(pointer);
    if (found != Current().handleNames.end()) {
        return found->second;
    }
    char text[32];
    // Room for the 16 hexadecimal digits of a 64-bit address and its prefix: never cut short.
    (void)std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

ChildRun RunInChild(const std::function<void()>& body)
{
    // Whatever this process still holds in its buffers would otherwise be written a second time,
    // by the child, into the child's captured output.
    if (std::fflush(stdout) != 0 || std::fflush(stderr) != 0) {
        throw std::runtime_error("cannot flush this process's output before forking");
    }
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    std::FILE* log = std::tmpfile();
    if (output == nullptr || errors == nullptr || log == nullptr) {
        throw std::runtime_error("cannot create the files for a child's output");
    }

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        // A child whose output is not captured completely must not pass for one that ran and
        // exited: it ends with a signal instead.
        if (dup2(fileno(output), STDOUT_FILENO) < 0 || dup2(fileno(errors), STDERR_FILENO) < 0) {
            std::abort();
        }
        Current().logFd = fileno(log);
        body();
        if (std::fflush(stdout) != 0) {
            std::abort();
        }
        // _exit: the rest of this process's exit handlers belong to the parent's test run.
        _exit(0);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ChildRun run;
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.standardOutput = ReadWhole(output);
    run.standardError = ReadWhole(errors);
    run.calls = Lines(ReadWhole(log));
    // The files were only read from, and a temporary file is deleted on closing: a failure to
    // close loses nothing.
    (void)std::fclose(output);
    (void)std::fclose(errors);
    (void)std::fclose(log);
    return run;
}

}  // namespace fakesdl

using fakesdl::Pointer;

// The SDL2 functions themselves, with the prototypes of <SDL.h>.
extern "C" {

int SDLCALL SDL_Init(Uint32 flags)
{
    fakesdl::Log("SDL_Init", {fakesdl::Hex(flags)});
    return fakesdl::ResultOf("SDL_Init");
}

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    void* window = fakesdl::NewHandle("SDL_CreateWindow", "window");
    fakesdl::Log("SDL_CreateWindow",
                 {fakesdl::Quoted(title), fakesdl::Hex(static_cast<unsigned>(x)),
                  fakesdl::Hex(static_cast<unsigned>(y)), fakesdl::Decimal(w),
                  fakesdl::Decimal(h), fakesdl::Hex(flags)});
    return static_cast<SDL_Window*>(window);
}

SDL_Renderer* SDLCALL SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    void* renderer = fakesdl::NewHandle("SDL_CreateRenderer", "renderer");
    fakesdl::Log("SDL_CreateRenderer",
                 {Pointer(window), fakesdl::Decimal(index), fakesdl::Hex(flags)});
    return static_cast<SDL_Renderer*>(renderer);
}

int SDLCALL SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    fakesdl::Log("SDL_SetRenderDrawColor", {Pointer(renderer), fakesdl::Hex(r), fakesdl::Hex(g),
                                            fakesdl::Hex(b), fakesdl::Hex(a)});
    return fakesdl::ResultOf("SDL_SetRenderDrawColor");
}

int SDLCALL SDL_RenderClear(SDL_Renderer* renderer)
{
    fakesdl::Log("SDL_RenderClear", {Pointer(renderer)});
    return fakesdl::ResultOf("SDL_RenderClear");
}

SDL_Texture* SDLCALL SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                       int h)
{
    void* texture = fakesdl::NewHandle("SDL_CreateTexture", "texture");
    if (texture != nullptr) {
        fakesdl::Current().textures[texture] = {w, h};
    }
    fakesdl::Log("SDL_CreateTexture", {Pointer(renderer), fakesdl::Hex(format),
                                       fakesdl::Decimal(access), fakesdl::Decimal(w),
                                       fakesdl::Decimal(h)});
    return static_cast<SDL_Texture*>(texture);
}

int SDLCALL SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,
                              int pitch)
{
    fakesdl::Log("SDL_UpdateTexture", {Pointer(texture), fakesdl::Rect(rect), Pointer(pixels),
                                       fakesdl::Decimal(pitch)});
    // Only an upload of the whole of a known texture is reduced to a snapshot; any other is noted
    // as an empty one, so that the uploads still count the calls.
    const auto& textures = fakesdl::Current().textures;
    const auto found = textures.find(texture);
    if (rect == nullptr && pixels != nullptr && found != textures.end() &&
        pitch >= 4 * found->second.width) {
        fakesdl::Current().uploads.push_back(
            fakesdl::Snapshot(pixels, found->second.width, found->second.height, pitch));
    } else {
        fakesdl::Current().uploads.push_back(fakesdl::Upload());
    }
    return fakesdl::ResultOf("SDL_UpdateTexture");
}

int SDLCALL SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                           const SDL_Rect* dstrect)
{
    fakesdl::Log("SDL_RenderCopy", {Pointer(renderer), Pointer(texture), fakesdl::Rect(srcrect),
                                    fakesdl::Rect(dstrect)});
    return fakesdl::ResultOf("SDL_RenderCopy");
}

void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer)
{
    fakesdl::Log("SDL_RenderPresent", {Pointer(renderer)});
}

void SDLCALL SDL_DestroyTexture(SDL_Texture* texture)
{
    fakesdl::Log("SDL_DestroyTexture", {Pointer(texture)});
}

void SDLCALL SDL_DestroyRenderer(SDL_Renderer* renderer)
{
    fakesdl::Log("SDL_DestroyRenderer", {Pointer(renderer)});
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window)
{
    fakesdl::Log("SDL_DestroyWindow", {Pointer(window)});
}

void SDLCALL SDL_Quit(void)
{
    fakesdl::Log("SDL_Quit", {});
}

void SDLCALL SDL_Delay(Uint32 ms)
{
    fakesdl::Log("SDL_Delay", {std::to_string(ms)});
}

int SDLCALL SDL_PollEvent(SDL_Event* event)
{
    fakesdl::Log("SDL_PollEvent", {});
    fakesdl::State& state = fakesdl::Current();
    // Without a record SDL2 only tells whether an event is pending and takes nothing; the program
    // always passes one, so this path only keeps the stand-in faithful.
    if (event == nullptr) {
        return state.scheduled.count(state.polls + 1) != 0 || !state.queue.empty() ? 1 : 0;
    }
    const int poll = ++state.polls;
    SDL_Event next;
    const auto scheduled = state.scheduled.find(poll);
    if (scheduled != state.scheduled.end()) {
        next = scheduled->second;
    } else if (!state.queue.empty()) {
        next = state.queue.front();
        state.queue.pop_front();
    } else {
        *event = fakesdl::QuitEvent();
        return 0;
    }
    *event = next;
    return 1;
}

const char* SDLCALL SDL_GetCurrentVideoDriver(void)
{
    fakesdl::Log("SDL_GetCurrentVideoDriver", {});
    const std::optional<std::string>& driver = fakesdl::Current().videoDriver;
    return driver ? driver->c_str() : nullptr;
}

const char* SDLCALL SDL_GetHint(const char* name)
{
    fakesdl::Log("SDL_GetHint", {fakesdl::Quoted(name)});
    const auto& hints = fakesdl::Current().hints;
    const auto found = name == nullptr ? hints.end() : hints.find(name);
    return found == hints.end() ? nullptr : found->second.c_str();
}

const char* SDLCALL SDL_GetError(void)
{
    fakesdl::Log("SDL_GetError", {});
    return fakesdl::Current().error.c_str();
}

// What only the explorer calls through CSDL; the program's tests never reach them, so they are
// logged and succeed.
int SDLCALL SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                            const SDL_FRect* /*dstrect*/)
{
    fakesdl::Log("SDL_RenderCopyF", {Pointer(renderer), Pointer(texture), fakesdl::Rect(srcrect)});
    return 0;
}

int SDLCALL SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture)
{
    fakesdl::Log("SDL_SetRenderTarget", {Pointer(renderer), Pointer(texture)});
    return 0;
}

int SDLCALL SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode)
{
    fakesdl::Log("SDL_SetTextureBlendMode", {Pointer(texture), fakesdl::Decimal(mode)});
    return 0;
}

int SDLCALL SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect)
{
    fakesdl::Log("SDL_RenderDrawRect", {Pointer(renderer), fakesdl::Rect(rect)});
    return 0;
}

int SDLCALL SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h)
{
    fakesdl::Log("SDL_GetRendererOutputSize", {Pointer(renderer)});
    *w = 0;
    *h = 0;
    return 0;
}

int SDLCALL SDL_WaitEventTimeout(SDL_Event* /*event*/, int timeout)
{
    fakesdl::Log("SDL_WaitEventTimeout", {fakesdl::Decimal(timeout)});
    return 0;
}

void SDLCALL SDL_SetWindowTitle(SDL_Window* window, const char* title)
{
    fakesdl::Log("SDL_SetWindowTitle", {Pointer(window), fakesdl::Quoted(title)});
}

void SDLCALL SDL_ShowWindow(SDL_Window* window)
{
    fakesdl::Log("SDL_ShowWindow", {Pointer(window)});
}

SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value)
{
    fakesdl::Log("SDL_SetHint", {fakesdl::Quoted(name), fakesdl::Quoted(value)});
    if (name != nullptr && value != nullptr) {
        fakesdl::Current().hints[name] = value;
    }
    return SDL_TRUE;
}

void SDLCALL SDL_AddEventWatch(SDL_EventFilter /*filter*/, void* userdata)
{
    fakesdl::Log("SDL_AddEventWatch", {Pointer(userdata)});
}

void SDLCALL SDL_DelEventWatch(SDL_EventFilter /*filter*/, void* userdata)
{
    fakesdl::Log("SDL_DelEventWatch", {Pointer(userdata)});
}

Uint32 SDLCALL SDL_RegisterEvents(int numevents)
{
    fakesdl::Log("SDL_RegisterEvents", {fakesdl::Decimal(numevents)});
    return SDL_USEREVENT;
}

int SDLCALL SDL_PeepEvents(SDL_Event* /*events*/, int numevents, SDL_eventaction action,
                           Uint32 minType, Uint32 maxType)
{
    fakesdl::Log("SDL_PeepEvents", {fakesdl::Decimal(numevents), fakesdl::Decimal(action),
                                    fakesdl::Hex(minType), fakesdl::Hex(maxType)});
    return 0;
}

void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h)
{
    fakesdl::Log("SDL_GetWindowSize", {Pointer(window)});
    *w = 0;
    *h = 0;
}

int SDLCALL SDL_SetClipboardText(const char* text)
{
    fakesdl::Log("SDL_SetClipboardText", {fakesdl::Quoted(text)});
    return 0;
}

char* SDLCALL SDL_GetClipboardText(void)
{
    fakesdl::Log("SDL_GetClipboardText", {});
    return nullptr;
}

char* SDLCALL SDL_GetBasePath(void)
{
    fakesdl::Log("SDL_GetBasePath", {});
    return nullptr;
}

// SDL2's header makes SDL_free the C library's free, whose declaration names its parameter so.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
void SDLCALL SDL_free(void* memory)
{
    fakesdl::Log("SDL_free", {Pointer(memory)});
}

}  // extern "C"
