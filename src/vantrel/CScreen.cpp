#include "vantrel/CScreen.h"

#include "sdl/CSDL.h"

#include <cstring>

CScreen screen;

void CScreen::Open(const char* title, int width, int height)
{
    sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    this->width = width;
    this->height = height;
    // The window manager chooses the position; the window keeps its size.
    window = sdl.CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_SHOWN);
    // No vsync: frames follow each other as fast as they are drawn.
    renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
}

void CScreen::CreateBuffer()
{
    // Static access: the texture is only ever replaced whole by UpdateTexture, never locked.
    texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width,
                                height);
    const int count = width * height;
    pixels = new CColor[count];
    // A new buffer is all zero bytes, transparent black; callers clear it to the colour they want.
    std::memset(static_cast<void*>(pixels), 0, sizeof(CColor) * static_cast<size_t>(count));
}

void CScreen::Clear(CColor colour)
{
    if (pixels != nullptr) {
        const int count = width * height;
        for (int i = 0; i < count; ++i) {
            pixels[i] = colour;
        }
        return;
    }
    sdl.SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    sdl.RenderClear(renderer);
}

void CScreen::SetPixel(int x, int y, CColor colour)
{
    pixels[Index(x, y)] = colour;
}

CColor CScreen::GetPixel(int x, int y) const
{
    return pixels[Index(x, y)];
}

int CScreen::Index(int x, int y) const
{
    return x + y * width;
}

void CScreen::Present()
{
    if (pixels != nullptr) {
        // The whole buffer goes up every frame; the copy covers the whole target, so no clear is
        // needed before it.
        sdl.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
        sdl.RenderCopy(renderer, texture, nullptr, nullptr);
    }
    sdl.RenderPresent(renderer);
}

void CScreen::SetTitle(const char* title)
{
    sdl.SetWindowTitle(window, title);
}

void CScreen::Close()
{
    if (pixels != nullptr) {
        delete[] pixels;
        sdl.DestroyTexture(texture);
    }
    sdl.DestroyRenderer(renderer);
    sdl.DestroyWindow(window);
    sdl.Quit();
    // Nothing is used after a close; the handles are cleared so that none is left dangling.
    pixels = nullptr;
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}
