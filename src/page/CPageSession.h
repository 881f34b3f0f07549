#pragma once

#include "engine/COrbitWorker.h"
#include "engine/CRenderer.h"
#include "navigation/CNavigator.h"
#include "picture/CPicturePixels.h"
#include "view/CView.h"
#include "view/PictureNote.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The explorer's page in the browser, without the browser: the navigation the page shares with
// the desktop window, the renderer and the RGBA picture the page puts on its canvas. The page's
// script turns events into calls of the navigation in the picture's pixels, so that one gesture
// gives one view on both. The browser's history is the page's: the navigation only says whether a
// change is a new step of it or the next frame of a gesture, and the page opens the view of an
// entry it goes back to.
class CPageSession {
public:
    // The home view at this size; workers threads render (those of them the browser lets be
    // made), or none, and then Frame computes on the caller under a time budget.
    CPageSession(int width, int height, int workers);

    // The view shown next, the gesture in progress and the message; every edit goes through it.
    CNavigator& Navigator() { return navigator_; }
    const CNavigator& Navigator() const { return navigator_; }

    // One frame: starts rendering the view when it changed, computes for up to budgetMs on the
    // calling thread when there are no workers, and takes the finished columns into the picture.
    struct CFrame {
        // The render started again, so the picture on the canvas is now the old view's.
        bool restarted = false;
        // Columns arrived, or the picture is finished.
        bool changed = false;
        // A picture to save is computed apart, on the calling thread in Compute.
        bool saving = false;
        // A picture to save is finished (SavedPixels).
        bool saved = false;
        // The orbit asked for last is finished (Orbit), once.
        bool orbit = false;
        // An orbit is left to compute in Compute.
        bool orbitComputing = false;
    };
    CFrame Frame(double budgetMs);
    // Computes the render that the last frame started for up to budgetMs on the calling thread,
    // when there are no workers, and the view is still the one it renders: a page without threads
    // computes so between its frames, and leaves every restart and every picture to Frame. A
    // picture to save that the renderer has left is computed here too, with or without workers.
    // The orbit asked for is computed here too, first, and with half the budget while the render
    // has columns left. True while columns of either or the orbit are left to compute.
    bool Compute(double budgetMs);

    // The orbit of the shown view's column, 0 <= column < width, computed between frames in
    // Compute; a frame says when it is finished, and it replaces any orbit asked for before.
    // False, asking for nothing, for a column outside the view.
    bool RequestOrbit(int column);
    // The orbit last finished, the view's column -1 before any.
    const COrbitSummary& Orbit() const { return orbit_; }

    // S: the view shown now is saved once its picture is finished, whatever the user does
    // meanwhile. A frame then says the picture is ready, until TakeSaved.
    void RequestSave();
    const CView& SavedView() const { return savedView_; }
    // RGBA, as Pixels, and finished.
    const std::vector<std::uint8_t>& SavedPixels() const { return saved_.Bytes(); }
    void TakeSaved() { savedReady_ = false; }

    // The picture, RGBA row by row: the finished columns, transparent where a column is missing;
    // once finished, exactly the picture vantrel-explore --render writes, opaque.
    const std::vector<std::uint8_t>& Pixels() const { return picture_.Bytes(); }
    int Width() const { return navigator_.View().width; }
    int Height() const { return navigator_.View().height; }
    // Whether the picture of the current view is finished.
    bool IsFinished() const;
    // Where the picture the canvas showed when the render restarted lies in the new view's
    // pixels: left, top, width, height.
    std::vector<double> PreviewArea() const;

    // The view as the link's fragment.
    std::string ViewText() const;
    // The pixel under the pointer, whether pressed or not, or (-1, -1) once it has left the
    // picture: the readout says the period of its column.
    void PointAt(int column, int row);
    // The period of a column of the finished picture, 0 where its orbit reaches no cycle, and -1
    // while the picture is unfinished or for a column outside it.
    long ColumnPeriod(int column) const;
    // The readout of the page's bar: the window title's part after its prefix, with the period
    // of the column under the pointer once the picture is finished.
    std::string Readout() const;
    // The page's title: where the user is, without the render's state.
    std::string Title() const;
    // A file name for the picture that says its view.
    std::string PictureName() const;
    // The threads that compute the pictures: the workers, or the caller's alone.
    int Threads() const { return workers_ > 0 ? workers_ : 1; }

private:
    // The members in the order of their sizes, largest first, so that they pack tightly.
    CNavigator navigator_;
    // The view whose picture the canvas showed when the render restarted.
    CView previewView_;
    CRenderer renderer_;
    CPicturePixels picture_;
    // The view to save as it was when S was pressed, while the renderer has it; saver_ renders it
    // on the calling thread once the renderer has moved on.
    std::optional<CView> pendingSave_;
    CRenderer saver_{0};
    CView savedView_;
    CPicturePixels saved_;
    // The page computes orbits between its frames on its own thread, with workers or without.
    COrbitWorker orbitWorker_{false};
    COrbitSummary orbit_;
    const int workers_;
    // What the finished picture's counts say of it.
    EPictureNote pictureNote_ = EPictureNote::None;
    int pointerColumn_ = -1;
    int pointerRow_ = -1;
    bool finishedShown_ = false;
    bool hasPreview_ = false;
    bool saving_ = false;
    bool savedReady_ = false;

    // Hands a pending save on to saver_ when the renderer is about to leave its view.
    void KeepPendingSave();
    void Restart();
    void TakeColumns(bool& changed);
};
