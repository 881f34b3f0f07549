#include "navigation/CNavigator.h"

#include "navigation/Commands.h"
#include "view/QuotedText.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSpaces = " \t\r\n";

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(kSpaces);
    return start == std::string::npos
               ? std::string()
               : text.substr(start, text.find_last_not_of(kSpaces) + 1 - start);
}

int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// A link's fragment as the page reads its own: with its %-escapes read back, or as it stands when
// one is not an escape.
std::string Unescaped(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return text;
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// The view text of what the user pasted: a text copied from a terminal or an editor often ends in
// a line break, and the page's "Copy link" gives the whole address, whose fragment is the view.
std::string PastedViewText(const std::string& text)
{
    const std::string pasted = Trimmed(text);
    const std::size_t hash = pasted.find('#');
    return hash == std::string::npos ? pasted : Unescaped(Trimmed(pasted.substr(hash + 1)));
}

}  // namespace

CNavigator::CNavigator(const CView& view)
    : view_(view), gestureStart_(view), atLimit_(LimitOf(view))
{
}

CNavigator::EHistory CNavigator::TakeHistory()
{
    const EHistory history = history_;
    history_ = EHistory::None;
    return history;
}

void CNavigator::Wheel(int column, int row, double notches, EZoomAxes axes)
{
    if (notches == 0 || !std::isfinite(notches)) {
        return;
    }
    if (gesture_ != EGesture::Wheel || column != startX_ || row != startY_ || axes != wheelAxes_) {
        EndGesture();
        gesture_ = EGesture::Wheel;
        gestureStart_ = view_;
        startX_ = column;
        startY_ = row;
        wheelAxes_ = axes;
        wheelNotches_ = 0;
    }
    const double total = wheelNotches_ + notches;
    const CViewEdit edit = ZoomAbout(gestureStart_, column, row,
                                     static_cast<int>(std::lround(total * kSixteenthsPerNotch)), axes);
    // A refused notch is not counted: the next one the other way zooms back from the deepest view.
    if (!edit.atLimit.Reached()) {
        wheelNotches_ = total;
    }
    ContinueGesture(edit);
}

void CNavigator::Press(int column, int row, bool box)
{
    EndGesture();
    gesture_ = box ? EGesture::Box : EGesture::Pan;
    gestureStart_ = view_;
    startX_ = column;
    startY_ = row;
    gestureMoved_ = false;
}

void CNavigator::Move(int column, int row)
{
    if (column != startX_ || row != startY_) {
        gestureMoved_ = true;
    }
    if (gesture_ == EGesture::Pan) {
        ContinueGesture(PanByPixels(gestureStart_, column - startX_, row - startY_));
    }
}

void CNavigator::Release(int column, int row)
{
    if (gesture_ == EGesture::Pan && !gestureMoved_ && column == startX_ && row == startY_) {
        Pin(std::clamp(column, 0, view_.width - 1));
        clicked_ = true;
    } else if (gesture_ == EGesture::Pan) {
        ContinueGesture(PanByPixels(gestureStart_, column - startX_, row - startY_));
    } else if (gesture_ == EGesture::Box) {
        Show(ZoomToBox(view_, startX_, startY_, column, row), false);
    }
    EndGesture();
}

void CNavigator::StartPinch(int column, int row, double distance)
{
    EndGesture();
    if (!(distance > 0) || !std::isfinite(distance)) {
        return;
    }
    gesture_ = EGesture::Pinch;
    gestureStart_ = view_;
    startX_ = column;
    startY_ = row;
    pinchDistance_ = distance;
}

void CNavigator::MovePinch(int column, int row, double distance)
{
    if (gesture_ != EGesture::Pinch || !(distance > 0) || !std::isfinite(distance)) {
        return;
    }
    // The fingers' spread in sixteenths of an octave, so that a pinch and the wheel zoom by the
    // same factors; the value under the first midpoint then follows the midpoint.
    const double octaves = std::log2(distance / pinchDistance_);
    const int sixteenths = static_cast<int>(std::lround(std::clamp(octaves, -64.0, 64.0) * 16));
    const CViewEdit zoomed = ZoomAbout(gestureStart_, startX_, startY_, sixteenths, EZoomAxes::Both);
    if (zoomed.atLimit.Reached()) {
        ContinueGesture(zoomed);
        return;
    }
    // A move that the limit refuses leaves the zoom where the fingers are.
    const CViewEdit moved = PanByPixels(zoomed.view, column - startX_, row - startY_);
    Show(moved, true);
}

void CNavigator::EndGesture()
{
    gesture_ = EGesture::None;
    gestureVisited_ = false;
}

bool CNavigator::Command(std::string_view name)
{
    for (const CPinCommand& pin : PinCommands()) {
        if (pin.name == name) {
            MovePin(pin.columns);
            return true;
        }
    }
    const CCommand* command = FindCommand(name);
    if (command == nullptr || command->edit == nullptr) {
        return false;
    }
    Show(command->edit(view_, atLimit_), false);
    return true;
}

bool CNavigator::Paste(const std::string& text)
{
    const std::string pasted = PastedViewText(text);
    CView view;
    std::string error;
    if (pasted.empty()) {
        Say("the clipboard holds no view");
        return false;
    }
    if (!ParseViewText(pasted, view_.width, view_.height, view, error)) {
        Say("the clipboard holds no view: " + error);
        return false;
    }
    Show({view, LimitOf(view)}, false);
    return true;
}

bool CNavigator::SetField(const std::string& name, const std::string& value)
{
    // Through the view text, so that a control accepts what a link accepts and refuses the rest
    // with the same words.
    CViewFields field;
    CViewFields fields;
    std::string error;
    if (name.find_first_of("&=") != std::string::npos || value.find('&') != std::string::npos) {
        Say("not one field of a view: " + QuotedText(name + "=" + value));
        return false;
    }
    if (!SplitViewText(name + "=" + value, field, error) ||
        !SplitViewText(ViewText(view_), fields, error)) {
        Say(error);
        return false;
    }
    fields[name] = value;
    CView view;
    if (!ViewFromFields(fields, view_.width, view_.height, view, error)) {
        Say(error);
        return false;
    }
    Show({view, atLimit_}, false);
    return true;
}

void CNavigator::Resize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == view_.width && height == view_.height)) {
        return;
    }
    EndGesture();
    const CViewEdit sized = Resized(view_, width, height);
    view_ = sized.view;
    atLimit_ = sized.atLimit;
    // The pin stays on its r: on the column of the new size whose sample interval holds it. The r
    // is the one it was put on, not the last size's column's, which lies at or left of it: taken
    // anew at each size, the pin would creep left as the panel or the axes are hidden and shown.
    if (pinned_ >= 0) {
        pinned_ = ColumnOfParameter(view_, pinnedR_);
    }
}

bool CNavigator::TakeClick()
{
    const bool clicked = clicked_;
    clicked_ = false;
    return clicked;
}

int ColumnOfParameter(const CView& view, const Extended& r)
{
    // The columns' parameters increase with the column: the last whose parameter is at most r.
    int low = 0;
    int high = view.width - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (ParameterOfColumn(view, middle) <= r) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

void CNavigator::MovePin(int columns)
{
    const int from = pinned_ >= 0 ? pinned_ : (view_.width - 1) / 2;
    Pin(std::clamp(from + columns, 0, view_.width - 1));
}

void CNavigator::Pin(int column)
{
    pinned_ = column;
    if (column >= 0) {
        pinnedR_ = ParameterOfColumn(view_, column);
    }
}

void CNavigator::Open(const CView& view)
{
    Replace(view);
    message_.clear();
}

bool CNavigator::OpenText(const std::string& text)
{
    CView view;
    std::string error;
    if (!ParseViewText(text, view_.width, view_.height, view, error)) {
        Replace(HomeView(view_.width, view_.height));
        Say("the link's view is not read, so this is the home view: " + error);
        return false;
    }
    Open(view);
    return true;
}

void CNavigator::Say(const std::string& message)
{
    message_ = message;
}

void CNavigator::Show(const CViewEdit& edit, bool continuesGesture)
{
    atLimit_ = edit.atLimit;
    if (!continuesGesture) {
        EndGesture();
    }
    // An action that succeeds ends the message of the one before; a click that moves nothing
    // is none.
    if (edit.view != view_ || (!continuesGesture && !edit.atLimit.Reached())) {
        message_.clear();
    }
    if (edit.view == view_) {
        return;
    }
    view_ = edit.view;
    // The pin stays on its column, at that column's r in the new view.
    Pin(pinned_);
    if (continuesGesture && gestureVisited_) {
        if (history_ == EHistory::None) {
            history_ = EHistory::Replace;
        }
    } else {
        history_ = EHistory::Push;
        gestureVisited_ = continuesGesture;
    }
}

void CNavigator::ContinueGesture(const CViewEdit& edit)
{
    // A refused edit gives the view the gesture started from, which would throw away all the
    // gesture had reached.
    if (edit.atLimit.Reached()) {
        atLimit_ = edit.atLimit;
        return;
    }
    Show(edit, true);
}

void CNavigator::Replace(const CView& view)
{
    EndGesture();
    const CViewEdit sized = Resized(view, view_.width, view_.height);
    view_ = sized.view;
    atLimit_ = sized.atLimit;
    Pin(pinned_);
}
