/*
 * Hands the program's calls to SDL2 and turns the failures SDL2 reports into the end of the
 * process. A checking member compares the result with that function's failure value, such as a
 * null handle or a nonzero status, and passes its own name to Fatal, which prints one line and
 * exits. The other members only pass the call on. The object holds no state; that lives in SDL2,
 * so Init has to run before a window, its renderer and its textures are made, in that order.
 */
#include "sdl/CSDL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The class has no fields, so it does not matter whether this object is constructed before or
// after the other globals that call it.
CSDL sdl;

namespace {

// Whether SDL2 settled on a video driver that shows no window anywhere without the user asking for
// one. Where no display can be opened, SDL2 falls back to its offscreen driver on its own, and the
// program would then run for ever, unseen, as if all were well. A driver named in SDL_VIDEODRIVER
// (the environment variable or the hint of that name) is the user's choice and is left alone.
bool FellBackToNoWindow()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver means that video is not initialised, which is no fallback.
    if (driver == nullptr ||
        (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
        return false;
    }
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // An empty name counts as no choice, just like an unset one.
    return named == nullptr || *named == '\0';
}

}  // namespace

void CSDL::Init(Uint32 flags)
{
    if (SDL_Init(flags) != 0) {
        Fatal("CSDL::Init");
    }
    // The driver is known only once SDL_Init has picked one, so this test has to follow it;
    // without the video flag there is none to judge.
    if ((flags & SDL_INIT_VIDEO) != 0 && FellBackToNoWindow()) {
        // SDL_Init succeeded here, so SDL_GetError would have no fitting text and the message is
        // given in full.
        Fatal("CSDL::Init", "no display found (neither DISPLAY nor WAYLAND_DISPLAY names one that "
                            "can be opened)");
    }
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (window == nullptr) {
        Fatal("CSDL::CreateWindow");
    }
    return window;
}

SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    // An index of -1 lets SDL2 take the first rendering driver that supports the flags.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
    if (renderer == nullptr) {
        Fatal("CSDL::CreateRenderer");
    }
    return renderer;
}

void CSDL::SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    if (SDL_SetRenderDrawColor(renderer, r, g, b, a) != 0) {
        Fatal("CSDL::SetRenderDrawColor");
    }
}

void CSDL::RenderClear(SDL_Renderer* renderer)
{
    if (SDL_RenderClear(renderer) != 0) {
        Fatal("CSDL::RenderClear");
    }
}

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (texture == nullptr) {
        Fatal("CSDL::CreateTexture");
    }
    return texture;
}

void CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    // A null rect replaces the whole texture. The pitch is the length of a row in bytes, not
    // pixels: 640 pixels of four bytes make 2560.
    if (SDL_UpdateTexture(texture, rect, pixels, pitch) != 0) {
        Fatal("CSDL::UpdateTexture");
    }
}

void CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_Rect* destination)
{
    if (SDL_RenderCopy(renderer, texture, source, destination) != 0) {
        Fatal("CSDL::RenderCopy");
    }
}

void CSDL::RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                       const SDL_FRect* destination)
{
    if (SDL_RenderCopyF(renderer, texture, source, destination) != 0) {
        Fatal("CSDL::RenderCopyF");
    }
}

void CSDL::SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture)
{
    // A null texture turns drawing back to the window.
    if (SDL_SetRenderTarget(renderer, texture) != 0) {
        Fatal("CSDL::SetRenderTarget");
    }
}

void CSDL::SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode)
{
    if (SDL_SetTextureBlendMode(texture, mode) != 0) {
        Fatal("CSDL::SetTextureBlendMode");
    }
}

void CSDL::RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect)
{
    if (SDL_RenderDrawRect(renderer, rect) != 0) {
        Fatal("CSDL::RenderDrawRect");
    }
}

void CSDL::GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h)
{
    if (SDL_GetRendererOutputSize(renderer, w, h) != 0) {
        Fatal("CSDL::GetRendererOutputSize");
    }
}

Uint32 CSDL::RegisterEvents(int count)
{
    const Uint32 first = SDL_RegisterEvents(count);
    // SDL2 reports failure as the largest Uint32, since 0 is no error code here; on success the
    // types run from first to first + count - 1.
    if (first == static_cast<Uint32>(-1)) {
        Fatal("CSDL::RegisterEvents", "no event types left to register");
    }
    return first;
}

void CSDL::DestroyWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
}

void CSDL::DestroyRenderer(SDL_Renderer* renderer)
{
    // This also frees the renderer's textures, so a texture has to be destroyed before its
    // renderer, never after.
    SDL_DestroyRenderer(renderer);
}

void CSDL::DestroyTexture(SDL_Texture* texture)
{
    SDL_DestroyTexture(texture);
}

void CSDL::Quit()
{
    SDL_Quit();
}

void CSDL::Delay(Uint32 milliseconds)
{
    SDL_Delay(milliseconds);
}

int CSDL::PollEvent(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

void CSDL::RenderPresent(SDL_Renderer* renderer)
{
    SDL_RenderPresent(renderer);
}

int CSDL::WaitEventTimeout(SDL_Event* event, int timeout)
{
    return SDL_WaitEventTimeout(event, timeout);
}

void CSDL::SetWindowTitle(SDL_Window* window, const char* title)
{
    SDL_SetWindowTitle(window, title);
}

void CSDL::ShowWindow(SDL_Window* window)
{
    SDL_ShowWindow(window);
}

void CSDL::SetHint(const char* name, const char* value)
{
    // An environment variable of the same name takes precedence over a value set here.
    SDL_SetHint(name, value);
}

void CSDL::AddEventWatch(SDL_EventFilter filter, void* userdata)
{
    SDL_AddEventWatch(filter, userdata);
}

void CSDL::DelEventWatch(SDL_EventFilter filter, void* userdata)
{
    // The watch is found by filter and userdata together, so both must equal those given to
    // AddEventWatch.
    SDL_DelEventWatch(filter, userdata);
}

int CSDL::PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                     Uint32 maxType)
{
    return SDL_PeepEvents(events, count, action, minType, maxType);
}

void CSDL::GetWindowSize(SDL_Window* window, int* w, int* h)
{
    // The size is in window units, which on a high-density display can be fewer than the pixels
    // GetRendererOutputSize reports.
    SDL_GetWindowSize(window, w, h);
}

int CSDL::SetClipboardText(const char* text)
{
    return SDL_SetClipboardText(text);
}

char* CSDL::GetClipboardText()
{
    // SDL2 allocates the text, and the caller has to give it back through Free.
    return SDL_GetClipboardText();
}

char* CSDL::GetBasePath()
{
    return SDL_GetBasePath();
}

void CSDL::Free(void* memory)
{
    SDL_free(memory);
}

void CSDL::Fatal(const char* operation)
{
    // The error text is fetched before any other SDL2 call can overwrite it.
    Fatal(operation, SDL_GetError());
}

void CSDL::Fatal(const char* operation, const char* message)
{
    std::printf("Error in %s : %s\n", operation, message);
    // exit, not _exit: standard output is flushed, and nothing SDL created is released.
    std::exit(1);
}
