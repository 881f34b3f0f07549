#pragma once

#include "engine/COrbitWorker.h"
#include "engine/CRenderer.h"
#include "engine/OrbitSummary.h"
#include "navigation/CNavigator.h"
#include "picture/CPicturePixels.h"
#include "sdl/CSDL.h"
#include "text/CFont.h"
#include "view/CView.h"
#include "view/CViewHistory.h"
#include "view/PictureNote.h"
#include "window/CCanvas.h"
#include "window/WindowLayout.h"

#include <chrono>
#include <cstdint>
#include <deque>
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
    // The axes, the panel and the line at the pinned r, over the whole drawable, remade only when
    // what it shows changes, which overlayKey_ says. The rows of the status strip are left out,
    // kept in statusGround_, and shown by statusLine_ with the status line over them, so that a
    // move of the pointer remakes and uploads those rows alone.
    CTexture overlay_;
    CTexture statusLine_;
    std::string overlayKey_;
    CCanvas statusGround_{0, 0};
    // The status line that statusLine_ shows, and whether it shows it over statusGround_ as it
    // is now.
    std::string statusShown_;
    bool statusMade_ = false;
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
    // The orbit the panel shows, computed off the loop for the pinned column or the pointer's.
    COrbitWorker orbitWorker_;
    std::optional<COrbitSummary> orbit_;
    // The view and column asked of the worker last, and how many summaries it has handed in.
    CView orbitView_;
    int orbitColumn_ = -1;
    int orbitSerial_ = 0;
    // When the panel began to wait for a summary, through every request made while it waits.
    std::chrono::steady_clock::time_point orbitAsked_;
    // The view to save once its picture is finished, as it was when S was pressed; the renderer
    // takes it while it renders that view, and saver_ once the renderer has moved on.
    std::optional<CView> pendingSave_;
    // How many times S was pressed on pendingSave_.
    int pendingCopies_ = 0;
    // The views S was pressed on that the renderer left before their pictures were finished,
    // each with the number of files it is for, saved in the order they were asked for; saver_
    // renders the first.
    struct CQueuedSave {
        CView view;
        int copies = 1;
    };
    std::deque<CQueuedSave> saves_;
    std::unique_ptr<CRenderer> saver_;
    CNavigator navigator_;
    CViewHistory history_;
    // Computes the orbit that Ctrl+Shift+C copies, which may take long, off the event loop.
    COrbitWorker orbitCopier_{true};
    std::string title_;
    // The status line of the pixel under the pointer, empty while the pointer is off the diagram.
    std::string status_;
    CWindowLayout layout_;
    // The drawable's pixels to a point of the window.
    double density_ = 1;

    const int threads_;
    // The window's own resize event, queued where each of SDL2's is: SDL2 drops a resize still in
    // its queue when the next one comes, so the events queued between the two would be read at
    // the older size, or the newer, but not at their own.
    Uint32 resizeEvent_ = 0;
    // What the finished picture's counts say of it, for the title.
    EPictureNote note_ = EPictureNote::None;
    // The window's size in points and the drawable's in pixels as of the last event handled,
    // which positions are read against: SDL2's own are those of the newest event pumped, which
    // may come after the one being handled.
    int pointsWide_ = 0;
    int pointsHigh_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    int keyTableHeight_ = 0;
    // The modifiers as the last key event left them: SDL2's own state is already that of the
    // newest event pumped, which may come after the wheel or the button being handled.
    Uint16 keyModifiers_ = KMOD_NONE;
    bool hasPreview_ = false;
    bool exactShown_ = false;
    // The exact texture still holds another view's pixels.
    bool exactStale_ = false;
    bool quit_ = false;
    // orbitCopier_ computes an orbit to copy.
    bool copyingOrbit_ = false;
    bool keyTableShown_ = false;
    bool axesShown_ = true;
    bool panelShown_ = false;
    // A summary has been asked for and not taken yet.
    bool orbitPending_ = false;
    // The panel and the title say that the orbit is being computed.
    bool orbitSaysComputing_ = false;
    // Whether the next frame has anything new to show.
    bool redraw_ = false;

    // Waits until frameEnd, an event or the finished picture, whichever comes first; whether it
    // took an event.
    bool WaitForInputOrPicture(std::chrono::steady_clock::time_point frameEnd, SDL_Event& event);
    // Queues the window's resize event in place of each of SDL2's as it is queued.
    static int SDLCALL WatchEvent(void* window, SDL_Event* event);
    void HandleEvent(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleWheel(const SDL_MouseWheelEvent& wheel);
    // A window position as the diagram's pixel nearest to it; whether it lies on the diagram.
    bool ToPixels(int x, int y, int& column, int& row);
    // Places the diagram, the axes and the panel in the drawable, and sizes the view to the
    // diagram's area, keeping its ranges: as the drawable is now, or at a resize event's size in
    // points, with as many pixels to a point as the drawable has now.
    void LayOut(int eventPointsWide = 0, int eventPointsHigh = 0);
    // The status line of the pointer's pixel, or nothing while it is off the diagram.
    void UpdateStatus(bool inside);
    void DrawOverlay();
    // The status strip's rows: what the overlay has there, the status line over it.
    void DrawStatusLine();
    // Asks the worker for the orbit of the column the panel follows, when that changed, and takes
    // the summary it has finished.
    void FollowOrbit();
    // The column whose orbit the panel shows and Ctrl+Shift+C copies: the pinned one, or while
    // nothing is pinned the one under the pointer; -1 for none.
    int PanelColumn() const;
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
    // Whether the preview was drawn under the columns, with the picture's top-left pixel at
    // (left, top).
    bool DrawPicture(int left, int top);
    void UpdateTitle();
    // F1: the key table over the picture, or in the title without a font.
    void ToggleKeyTable();
    void DrawKeyTable();
    // S: the view shown is saved once its picture is finished.
    void RequestSave();
    // Hands a pending save on to saver_ when the renderer is about to leave its view.
    void KeepPendingSave();
    // Saves the picture into as many new files as copies says, each under a name of its own.
    void Save(const CView& view, const std::vector<std::uint32_t>& counts,
              const std::vector<long>& periods, int copies = 1);
    void SaveOnce(const CView& view, const std::vector<std::uint32_t>& counts,
                  const std::vector<long>& periods);
    void CopyView();
    // Ctrl+Shift+C: the orbit of the column under the pointer as OrbitCsv writes it, copied once
    // it is computed.
    void RequestOrbitCopy();
    void CopyFinishedOrbit();
    void PasteView();
    // How long the loop may sleep on the event queue while nothing happens.
    int IdleTimeout() const;
};
