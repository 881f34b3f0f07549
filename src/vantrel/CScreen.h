#pragma once

#include "vantrel/CColor.h"

#include <SDL.h>

// The window with its renderer, a texture of the window's size and a CPU-side pixel buffer.
// Drawing code writes into the buffer; Present uploads all of it and shows it. Without a buffer,
// Clear and Present work on the renderer alone. Pixel access tests neither the coordinates nor the
// buffer: staying on the screen is the caller's duty.
class CScreen {
public:
    int width = 0;
    int height = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Row-major, width × height colours; null while the screen has no buffer.
    CColor* pixels = nullptr;

    CScreen() = default;

    void Open(const char* title, int width, int height);
    void CreateBuffer();
    void Clear(CColor colour);
    void SetPixel(int x, int y, CColor colour);
    CColor GetPixel(int x, int y) const;
    int Index(int x, int y) const;
    void Present();
    // The window's title from now on.
    void SetTitle(const char* title);
    // Releases the buffer, texture, renderer and window, in that order, and then SDL2 itself.
    void Close();
};

extern CScreen screen;
