#pragma once

#include "engine/CRenderer.h"
#include "navigation/CNavigator.h"
#include "picture/CPicturePixels.h"
#include "sdl/CSDL.h"
#include "text/CFont.h"
#include "view/CView.h"
#include "view/CViewHistory.h"
#include "view/PictureNote.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The explorer's window: it turns the user's input into calls of the navigation it shares with the
// page, keeps the history of the views it led to, and shows what the renderer computes for them.
// Every frame takes all pending events into one next view; when that differs
// from the view being rendered, the renderer starts it once, and the picture on screen until then
// is kept, moved and scaled to the new view, under the new view's columns as they finish. Once
// every column is in, the window shows exactly the picture that --render writes. With nothing to
// render and nothing to show, the window sleeps on the event queue.
class CExplorerWindow {
public:
    // Opens the window at the view's size, through sdl, whose failures end the process.
    CExplorerWindow(CSDL& sdl, const CView& view, int threads);
    ~CExplorerWindow();
    CExplorerWindow(const CExplorerWindow&) = delete;
    CExplorerWindow& operator=(const CExplorerWindow&) = delete;

    // Shows views until the user quits: Ctrl+Q, the window's close button, SIGINT or SIGTERM.
    void Run();

    // What a frame that the window has just presented shows. No display says when a present
    // reached the screen or what it held, so the window's benchmarks watch its frames from inside.
    struct CFrame {
        // When the present returned.
        std::chrono::steady_clock::time_point presented;
        // The view whose columns the frame shows.
        const CView* view = nullptr;
        // Every column of the view is in: the frame shows the picture that --render writes.
        bool finished = false;
        // The picture from before the last view change stands, moved and scaled, where columns
        // are missing.
        bool preview = false;
    };
    // Called on the window's thread after every present from then on; without an observer a
    // frame costs one test more.
    void ObserveFrames(std::function<void(const CFrame&)> observer);

private:
    // A texture with what it was made as, so that it can change roles and still be reused.
    struct CTexture {
        SDL_Texture* texture = nullptr;
        Uint32 format = 0;
        int access = 0;
        int width = 0;
        int height = 0;
    };

    // The members stand in order of size, so that the window wastes no padding.
    CSDL& sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* screen_ = nullptr;
    // The exact columns of the view rendered, transparent where a column is missing (streaming).
    CTexture exact_;
    // The picture shown before the last change: the finished picture's own texture, or the
    // picture on screen drawn into a target texture when it was not finished.
    CTexture preview_;
    // The third texture, kept for the next role that needs one.
    CTexture spare_;
    // The key table as F1 shows it over the picture, made for keyTableDensity_ and a drawable
    // keyTableHeight_ pixels high.
    CTexture keyTable_;
    CView previewView_;
    // The last finished render and how long it took, to tell whether a view like it is fast.
    CView timedView_;
    std::chrono::steady_clock::duration timedRender_{};
    std::chrono::steady_clock::time_point renderStart_;
    std::chrono::steady_clock::time_point messageEnd_;
    CPicturePixels picture_;
    std::function<void(const CFrame&)> frameObserver_;
    // Without a font the keys go to the title, as any message does.
    std::unique_ptr<CFont> font_;
    double keyTableDensity_ = 0;

    CRenderer renderer_;
    // The view to save once its picture is finished, as it was when S was pressed; the renderer
    // takes it while it renders that view, and saver_ once the renderer has moved on.
    std::optional<CView> pendingSave_;
    std::unique_ptr<CRenderer> saver_;
    CNavigator navigator_;
    CViewHistory history_;
    std::string title_;

    const int threads_;
    // What the finished picture's counts say of it, for the title.
    EPictureNote note_ = EPictureNote::None;
    // The window's size in points as of the last event handled, which positions are read
    // against: SDL2's own is that of the newest event pumped, which may come after the one
    // being handled.
    int pointsWide_ = 0;
    int pointsHigh_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    // Whether the pointer is over the picture, where the title says its column's period.
    bool pointerInside_ = false;
    int keyTableHeight_ = 0;
    // The modifiers as the last key event left them: SDL2's own state is already that of the
    // newest event pumped, which may come after the wheel or the button being handled.
    Uint16 keyModifiers_ = KMOD_NONE;
    bool hasPreview_ = false;
    bool exactShown_ = false;
    // The exact texture still holds another view's pixels.
    bool exactStale_ = false;
    bool quit_ = false;
    // saver_ renders a picture to save.
    bool saving_ = false;
    bool keyTableShown_ = false;
    // Whether the next frame has anything new to show.
    bool redraw_ = false;

    // Waits until frameEnd, an event or the finished picture, whichever comes first; whether it
    // took an event.
    bool WaitForInputOrPicture(std::chrono::steady_clock::time_point frameEnd, SDL_Event& event);
    void HandleEvent(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleWheel(const SDL_MouseWheelEvent& wheel);
    // A window position in drawable pixels.
    void ToPixels(int x, int y, int& column, int& row);
    // The history told what the navigation's last call changed.
    void FollowNavigator();
    void Say(const std::string& message, std::chrono::milliseconds how);

    // Starts rendering the navigation's view, keeping the picture on screen as the preview.
    void Restart();
    // Makes texture one of the format, access and size given, anew only when it is not; the
    // format is CPicturePixels' layout unless said.
    void Fit(CTexture& texture, int access, int width, int height,
             Uint32 format = SDL_PIXELFORMAT_RGBA32);
    // Whether a render like view's last one was fast enough to hold the first frame for.
    bool KnownFast(const CView& view) const;
    void TakeColumns();
    void Draw();
    // Whether the preview was drawn under the columns.
    bool DrawPicture();
    void UpdateTitle();
    // F1: the key table over the picture, or in the title without a font.
    void ToggleKeyTable();
    void DrawKeyTable();
    // S: the view shown is saved once its picture is finished.
    void RequestSave();
    // Hands a pending save on to saver_ when the renderer is about to leave its view.
    void KeepPendingSave();
    void Save(const CView& view, const std::vector<std::uint32_t>& counts,
              const std::vector<long>& periods);
    void CopyView();
    void PasteView();
    // How long the loop may sleep on the event queue while nothing happens.
    int IdleTimeout() const;
};
