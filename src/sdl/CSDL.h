#pragma once

#include <SDL.h>

// The program's only road to SDL2: one member for each SDL2 function it uses, named after it.
// The checking members end the process with one line on standard output when SDL2 reports a
// failure, so a checking member that returns has succeeded and no caller tests a result. The
// forwarders pass the call through and judge nothing.
class CSDL {
public:
    // Checking members: a null handle or a result other than 0 is fatal. Init also ends the
    // process when SDL2 found no display and fell back, unasked, to a driver that shows no window.
    void Init(Uint32 flags);
    SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
    SDL_Renderer* CreateRenderer(SDL_Window* window, int index, Uint32 flags);
    void SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    void RenderClear(SDL_Renderer* renderer);
    SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    void UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    void RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                    const SDL_Rect* destination);
    // What the explorer's window needs on top: pictures drawn into textures, scaled to fractional
    // rectangles and blended, a box outline, and the drawable size in pixels.
    void RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                     const SDL_FRect* destination);
    void SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture);
    void SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);
    void RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect);
    void GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h);
    // The explorer's own event type, which no event of SDL2's is folded into.
    Uint32 RegisterEvents(int count);

    // Forwarders: nothing they could report would change what the program does next.
    void DestroyWindow(SDL_Window* window);
    void DestroyRenderer(SDL_Renderer* renderer);
    void DestroyTexture(SDL_Texture* texture);
    void Quit();
    void Delay(Uint32 milliseconds);
    int PollEvent(SDL_Event* event);
    void RenderPresent(SDL_Renderer* renderer);
    // The explorer's forwarders: a failed wait is taken as no event, a failed clipboard call is
    // said in the window's title by the caller.
    int WaitEventTimeout(SDL_Event* event, int timeout);
    void SetWindowTitle(SDL_Window* window, const char* title);
    // The explorer's window is made hidden and shown once its renderer exists. A hint that SDL2
    // does not know is ignored, as SDL2 itself does.
    void ShowWindow(SDL_Window* window);
    void SetHint(const char* name, const char* value);
    // A watch sees each event as it is queued, before the events queued after it; events added
    // by PeepEvents are queued as they stand, past every filter and watch.
    void AddEventWatch(SDL_EventFilter filter, void* userdata);
    void DelEventWatch(SDL_EventFilter filter, void* userdata);
    int PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType);
    void GetWindowSize(SDL_Window* window, int* w, int* h);
    int SetClipboardText(const char* text);
    char* GetClipboardText();
    // The folder of the program's executable with its separator at the end, or null; freed with
    // Free.
    char* GetBasePath();
    void Free(void* memory);

    // Prints "Error in <operation> : <SDL's error text>" to standard output and exits with status
    // 1, releasing nothing.
    [[noreturn]] void Fatal(const char* operation);
    // The same with a message of the program's own, for a failure that SDL2 does not see as one.
    [[noreturn]] void Fatal(const char* operation, const char* message);
};

extern CSDL sdl;
