/*
 * Inspects and drives a window by its id through a borrowed XDisplay, which must outlive this
 * object. Area, ReadPixels and Resize check their requests with TrapErrors and ErrorsSince, so a
 * vanished window becomes an empty or false result. No window state is cached, so successive calls
 * may see different sizes or contents. RequestClose does not wait for the window to go; a later
 * Area call can tell.
 */
#include "XWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

XWindow::XWindow(const XDisplay& display, XWindowId window) : display_(display), window_(window)
{
}

XWindowId XWindow::Id() const
{
    return window_;
}

std::optional<WindowArea> XWindow::Area() const
{
    Display* display = display_.Handle();
    display_.TrapErrors();
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own corner is translated to the root instead. A client at (4, 24) in a borderless frame at
    // (100, 50) gives (104, 74).
    if (XGetWindowAttributes(display, window_, &attributes) == 0 ||
        XTranslateCoordinates(display, window_, display_.Root(), 0, 0, &x, &y, &child) == 0 ||
        display_.ErrorsSince()) {
        return std::nullopt;
    }
    return WindowArea{x, y, attributes.width, attributes.height};
}

std::optional<Picture> XWindow::ReadPixels() const
{
    Display* display = display_.Handle();
    display_.TrapErrors();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window_, &attributes) == 0 || display_.ErrorsSince() ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    // The server refuses this for a window that lies partly off the screen, or that was unmapped
    // since the check above; both end as nothing.
    XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr || display_.ErrorsSince()) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return std::nullopt;
    }
    // With these masks a pixel value already reads as 0xRRGGBB, so the loop needs no shifting of
    // channels.
    if (image->red_mask != 0xFF0000 || image->green_mask != 0x00FF00 || image->blue_mask != 0x0000FF) {
        XDestroyImage(image);
        return std::nullopt;
    }

    Picture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // This layout matches a little-endian integer, so pixels can be copied directly; others go
    // through the slower XGetPixel.
    const bool packed = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t pixel = 0;
            if (packed) {
                std::memcpy(&pixel,
                            image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line +
                                static_cast<std::ptrdiff_t>(x) * 4,
                            sizeof pixel);
            } else {
                pixel = static_cast<std::uint32_t>(XGetPixel(image, x, y));
            }
            // The top byte carries no colour and is replaced by full alpha: 0x00123456 becomes
            // 0xFF123456.
            picture.pixels[static_cast<std::size_t>(x) +
                           static_cast<std::size_t>(y) * picture.width] =
                0xFF000000u | (pixel & 0x00FFFFFFu);
        }
    }
    XDestroyImage(image);
    return picture;
}

void XWindow::RequestClose() const
{
    Display* display = display_.Handle();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = display_.Intern("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(display_.Intern("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected. The flush is needed because no reply is awaited here.
    XSendEvent(display, window_, False, NoEventMask, &event);
    XFlush(display);
}

std::optional<std::string> XWindow::Title() const
{
    return display_.TitleOf(window_);
}

bool XWindow::Resize(int width, int height) const
{
    Display* display = display_.Handle();
    display_.TrapErrors();
    // A zero width or height is a protocol error and gives false. True means only that no error
    // came back, as a window manager may intercept the request.
    XResizeWindow(display, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return !display_.ErrorsSince();
}

std::optional<bool> XWindow::HasFocus() const
{
    // Area serves as the check that the window still exists. Focus on one of its child windows
    // counts as false, since only the id itself is compared.
    if (!Area()) {
        return std::nullopt;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_.Handle(), &focus, &revert);
    return focus == window_;
}
