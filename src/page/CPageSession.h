#pragma once

#include "engine/CRenderer.h"
#include "view/CView.h"
#include "view/PictureNote.h"
#include "view/ViewEdits.h"

#include <cstdint>
#include <string>
#include <vector>

// The explorer's page in the browser, without the browser: the view the page shows, the gesture
// in progress, the renderer and the RGBA picture the page puts on its canvas. The page's script
// turns events into calls in the picture's pixels, and every edit is one of ViewEdits' functions
// applied as the desktop window applies it, so that one gesture gives one view on both. The
// browser's history is the page's: the session only says whether a change is a new step of it or
// the next frame of a gesture, and the page opens the view of an entry it goes back to.
class CPageSession {
public:
    // The home view at this size; workers threads render (those of them the browser lets be
    // made), or none, and then Frame computes on the caller under a time budget.
    CPageSession(int width, int height, int workers);

    // How an edit reaches the browser's history, once the page asks.
    enum class EHistory { None, Push, Replace };

    // Opens the view of a text, as a link's fragment holds it, at the current size and ends any
    // gesture. A bad text opens the home view and leaves a note that says what was wrong; false
    // then.
    bool OpenViewText(const std::string& text);
    // A view text pasted by the user, taken as a new step of the history; spaces and line breaks
    // around it are dropped. A bad text changes nothing and leaves the note.
    bool PasteViewText(const std::string& text);
    // The same ranges at another size, as when the window is resized.
    void Resize(int width, int height);

    // Turns of a wheel at a pixel: those at one pixel and over one set of axes add up to one zoom
    // from the view they started at, whatever their number, as on the desktop.
    void Wheel(int column, int row, double notches, EZoomAxes axes);
    // A pointer pressed, moved and released: a drag pans, and a box drag zooms to the box.
    void PressPointer(int column, int row, bool box);
    void MovePointer(int column, int row);
    void ReleasePointer(int column, int row);
    // Two fingers at distance apart with their midpoint at a pixel: the view zooms about the
    // first midpoint by the ratio of distances, in sixteenths of an octave, and moves with it.
    void StartPinch(int column, int row, double distance);
    void MovePinch(int column, int row, double distance);
    // Ends the gesture in progress where it is, as a lost pointer does.
    void EndGesture();

    // The desktop's keys by name: left, right, up, down (pan by an eighth), in, out (about the
    // middle), home, style, palette, fewer-steps, more-steps, fewer-states, more-states. False
    // for a name it does not know.
    bool Command(const std::string& name);
    // A field of the view text set from the page's controls, e.g. n to 20000. A bad value changes
    // nothing and leaves the note.
    bool SetField(const std::string& name, const std::string& value);

    // One frame: starts rendering the view when it changed, computes for up to budgetMs on the
    // calling thread when there are no workers, and takes the finished columns into the picture.
    struct CFrame {
        // The render started again, so the picture on the canvas is now the old view's.
        bool restarted = false;
        // Columns arrived, or the picture is finished.
        bool changed = false;
    };
    CFrame Frame(double budgetMs);
    // Computes the render that the last frame started for up to budgetMs on the calling thread,
    // when there are no workers, and the view is still the one it renders: a page without threads
    // computes so between its frames, and leaves every restart and every picture to Frame. True
    // while columns of that render are left to compute.
    bool Compute(double budgetMs);

    // The picture, RGBA row by row: the finished columns, transparent where a column is missing;
    // once finished, exactly the picture vantrel-explore --render writes, opaque.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    int Width() const { return next_.width; }
    int Height() const { return next_.height; }
    // Whether the picture of the current view is finished.
    bool IsFinished() const;
    // Where the picture the canvas showed when the render restarted lies in the new view's
    // pixels: left, top, width, height.
    std::vector<double> PreviewArea() const;

    // The view as the link's fragment.
    std::string ViewText() const;
    // The readout of the page's bar: the window title's part after its prefix.
    std::string Readout() const;
    // The page's title: where the user is, without the render's state.
    std::string Title() const;
    // A file name for the picture that says its view.
    std::string PictureName() const;
    // The last note, cleared by the next edit that succeeds.
    const std::string& Note() const { return note_; }
    // How the changes since the last call reach the history.
    EHistory TakeHistory();
    // The threads that compute the pictures: the workers, or the caller's alone.
    int Threads() const { return workers_ > 0 ? workers_ : 1; }

private:
    enum class EGesture { None, Wheel, Pan, Box, Pinch };

    // The members in the order of their sizes, largest first, so that they pack tightly.
    CView next_;
    // The view a gesture started from: each of its frames is computed from it.
    CView gestureStart_;
    // The view whose picture the canvas showed when the render restarted.
    CView previewView_;
    CRenderer renderer_;
    double wheelNotches_ = 0;
    double pinchDistance_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string note_;
    const int workers_;
    EHistory history_ = EHistory::None;
    EGesture gesture_ = EGesture::None;
    int startX_ = 0;
    int startY_ = 0;
    EZoomAxes wheelAxes_ = EZoomAxes::Both;
    std::uint32_t largestCount_ = 0;
    CViewLimit atLimit_;
    EPictureNote pictureNote_ = EPictureNote::None;
    bool gestureVisited_ = false;
    bool finishedShown_ = false;
    bool hasPreview_ = false;

    void Show(const CViewEdit& edit, bool continuesGesture);
    void Restart();
    void TakeColumns(bool& changed);
};
