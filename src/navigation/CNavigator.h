#pragma once

#include "view/CView.h"
#include "view/ViewEdits.h"
#include "view/ViewLimit.h"

#include <string>
#include <string_view>

// The column whose sample interval holds r, from its parameter up to the next column's, compared
// exactly; column 0 for an r left of the view and the last column for one right of it.
int ColumnOfParameter(const CView& view, const Extended& r);

// The navigation that the window and the page share: the view they show next, the gesture in
// progress, whether that view is at the limit of the format, the message that goes with it, and
// how each change reaches a history. A front end turns its events into these calls, in the
// picture's pixels, and shows View(); so one gesture gives one view on the desktop and in the
// browser. The history itself is the front end's (the window's list of views, the browser's),
// told by TakeHistory after each call.
//
// A gesture's frames are each computed from the view the gesture started at, so that the view
// after it does not depend on how its input was spread over frames. A frame that the limit
// refuses keeps the view the gesture had reached, and says it is at the limit.
class CNavigator {
public:
    explicit CNavigator(const CView& view);

    // How the changes since the last TakeHistory reach the history: a gesture's first change is a
    // new step and its later ones replace it, so that going back from anywhere in the gesture's
    // result returns to the view before it.
    enum class EHistory { None, Push, Replace };
    EHistory TakeHistory();

    // Turns of a wheel at a pixel: those at one pixel and over one set of axes add up to one zoom
    // from the view they started at.
    void Wheel(int column, int row, double notches, EZoomAxes axes);
    // A pointer pressed, moved and released: a drag pans, and a box drag zooms to the box at its
    // release. A press released on its own pixel without having moved off it is a click: it pins
    // the column under it and changes no view.
    void Press(int column, int row, bool box);
    void Move(int column, int row);
    void Release(int column, int row);
    // Two fingers at distance apart with their midpoint at a pixel: the view zooms about the
    // first midpoint by the ratio of distances, in sixteenths of an octave, and moves with it.
    void StartPinch(int column, int row, double distance);
    void MovePinch(int column, int row, double distance);
    // Ends the gesture in progress where it is, as a lost pointer does.
    void EndGesture();

    // Runs the edit of the command of this name (navigation/Commands.h) as a step of its own, or
    // moves the pinned column for the pin commands; false for a name without either.
    bool Command(std::string_view name);
    // A view text pasted by the user, or a link to one (all up to and including a '#' is left
    // out), as a new step; spaces and line breaks around it are dropped. A bad text changes
    // nothing and leaves a message that says what was wrong; false then.
    bool Paste(const std::string& text);
    // A field of the view text set to a value, e.g. n to 20000, as a new step. A bad value
    // changes nothing and leaves the message.
    bool SetField(const std::string& name, const std::string& value);
    // The same ranges at another size; no step of the history.
    void Resize(int width, int height);
    // Opens a view that the history goes back or forward to, at the current size; no step.
    void Open(const CView& view);
    // Opens the view of a link's text at the current size; no step. A bad text opens the home
    // view with a message; false then.
    bool OpenText(const std::string& text);

    // A message for the user, shown until an action succeeds or the front end clears it.
    void Say(const std::string& message);
    const std::string& Message() const { return message_; }

    // The view to show.
    const CView& View() const { return view_; }
    // Where the last edit was stopped at the limit of the format, in r or in x, or the view
    // reaches it.
    const CViewLimit& AtLimit() const { return atLimit_; }
    // The column whose orbit the front end shows, pinned by a click, or -1 when none is, when the
    // orbit follows the pointer. The pin stays on its column through every view change and is
    // kept on its r, on the column that holds it, when the view is resized: on the r of the column
    // it was put on, so that resizing back gives back that column.
    int PinnedColumn() const { return pinned_; }
    void Unpin() { pinned_ = -1; }
    // Whether the last Release was a click that pinned a column, once.
    bool TakeClick();
    // Moves the pin by columns, within the view; a pin that is not set starts at the middle
    // column. The pin commands do this by 1 and kPinFarStep.
    void MovePin(int columns);

    // Whether a box is being drawn, and the pixel where it started.
    bool DrawsBox() const { return gesture_ == EGesture::Box; }
    int GestureColumn() const { return startX_; }
    int GestureRow() const { return startY_; }

private:
    enum class EGesture { None, Wheel, Pan, Box, Pinch };

    CView view_;
    // The view the gesture in progress started from.
    CView gestureStart_;
    std::string message_;
    double wheelNotches_ = 0;
    double pinchDistance_ = 0;
    int startX_ = 0;
    int startY_ = 0;
    int pinned_ = -1;
    EGesture gesture_ = EGesture::None;
    EZoomAxes wheelAxes_ = EZoomAxes::Both;
    EHistory history_ = EHistory::None;
    CViewLimit atLimit_;
    // The sample parameter of the pinned column in the last view that was not a resize of the one
    // before, which the pin keeps through resizes.
    Extended pinnedR_{};
    bool gestureVisited_ = false;
    // The gesture's pointer has left the pixel it was pressed on.
    bool gestureMoved_ = false;
    bool clicked_ = false;

    // An edit's view shown, as a new step or, continuing a gesture, as the gesture's next frame.
    void Show(const CViewEdit& edit, bool continuesGesture);
    // A gesture's next frame, or nothing but the limit's word when the limit refused it.
    void ContinueGesture(const CViewEdit& edit);
    // Opens a view with no step of the history.
    void Replace(const CView& view);
    // Pins a column of the view, or none for -1, and keeps its r.
    void Pin(int column);
};
