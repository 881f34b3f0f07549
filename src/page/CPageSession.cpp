#include "page/CPageSession.h"

#include "picture/CImage.h"
#include "picture/CPalette.h"
#include "picture/ToneMap.h"
#include "view/QuotedText.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {


}  // namespace

CPageSession::CPageSession(int width, int height, int workers)
    : next_(HomeView(std::max(width, 1), std::max(height, 1))), renderer_(std::max(0, workers)),
      workers_(renderer_.Workers())
{
}

bool CPageSession::OpenViewText(const std::string& text)
{
    EndGesture();
    CView view;
    std::string error;
    if (!ParseViewText(text, next_.width, next_.height, view, error)) {
        next_ = HomeView(next_.width, next_.height);
        atLimit_ = {};
        note_ = "the link's view is not read, so this is the home view: " + error;
        return false;
    }
    next_ = view;
    atLimit_ = LimitOf(view);
    note_.clear();
    return true;
}

bool CPageSession::PasteViewText(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    const std::string pasted =
        start == std::string::npos
            ? std::string()
            : text.substr(start, text.find_last_not_of(" \t\r\n") + 1 - start);
    CView view;
    std::string error;
    if (pasted.empty()) {
        note_ = "the clipboard holds no view";
        return false;
    }
    if (!ParseViewText(pasted, next_.width, next_.height, view, error)) {
        note_ = "the clipboard holds no view: " + error;
        return false;
    }
    Show({view, LimitOf(view)}, false);
    return true;
}

void CPageSession::Resize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == next_.width && height == next_.height)) {
        return;
    }
    EndGesture();
    const CViewEdit sized = Resized(next_, width, height);
    next_ = sized.view;
    atLimit_ = sized.atLimit;
}

void CPageSession::Wheel(int column, int row, double notches, EZoomAxes axes)
{
    if (notches == 0 || !std::isfinite(notches)) {
        return;
    }
    if (gesture_ != EGesture::Wheel || column != startX_ || row != startY_ || axes != wheelAxes_) {
        EndGesture();
        gesture_ = EGesture::Wheel;
        gestureStart_ = next_;
        startX_ = column;
        startY_ = row;
        wheelAxes_ = axes;
        wheelNotches_ = 0;
    }
    const double total = wheelNotches_ + notches;
    const CViewEdit edit = ZoomAbout(gestureStart_, column, row,
                                     static_cast<int>(std::lround(total * kSixteenthsPerNotch)), axes);
    if (!edit.atLimit.Reached()) {
        wheelNotches_ = total;
    }
    Show(edit, true);
}

void CPageSession::PressPointer(int column, int row, bool box)
{
    EndGesture();
    gesture_ = box ? EGesture::Box : EGesture::Pan;
    gestureStart_ = next_;
    startX_ = column;
    startY_ = row;
}

void CPageSession::MovePointer(int column, int row)
{
    if (gesture_ == EGesture::Pan) {
        Show(PanByPixels(gestureStart_, column - startX_, row - startY_), true);
    }
}

void CPageSession::ReleasePointer(int column, int row)
{
    if (gesture_ == EGesture::Pan) {
        Show(PanByPixels(gestureStart_, column - startX_, row - startY_), true);
    } else if (gesture_ == EGesture::Box) {
        Show(ZoomToBox(next_, startX_, startY_, column, row), false);
    }
    EndGesture();
}

void CPageSession::StartPinch(int column, int row, double distance)
{
    EndGesture();
    if (!(distance > 0) || !std::isfinite(distance)) {
        return;
    }
    gesture_ = EGesture::Pinch;
    gestureStart_ = next_;
    startX_ = column;
    startY_ = row;
    pinchDistance_ = distance;
}

void CPageSession::MovePinch(int column, int row, double distance)
{
    if (gesture_ != EGesture::Pinch || !(distance > 0) || !std::isfinite(distance)) {
        return;
    }
    // The fingers' spread in sixteenths of an octave, so that a pinch and the wheel zoom by the
    // same factors; the value under the first midpoint then follows the midpoint.
    const double octaves = std::log2(distance / pinchDistance_);
    const int sixteenths = static_cast<int>(std::lround(std::clamp(octaves, -64.0, 64.0) * 16));
    const CViewEdit zoomed = ZoomAbout(gestureStart_, startX_, startY_, sixteenths, EZoomAxes::Both);
    const CViewEdit moved = PanByPixels(zoomed.view, column - startX_, row - startY_);
    Show({moved.view, EitherLimit(zoomed.atLimit, moved.atLimit)}, true);
}

void CPageSession::EndGesture()
{
    gesture_ = EGesture::None;
    gestureVisited_ = false;
}

bool CPageSession::Command(const std::string& name)
{
    const int width = next_.width;
    const int height = next_.height;
    const int middleX = (width - 1) / 2;
    const int middleY = (height - 1) / 2;
    if (name == "left") {
        Show(PanByPixels(next_, width / kArrowFraction, 0), false);
    } else if (name == "right") {
        Show(PanByPixels(next_, -(width / kArrowFraction), 0), false);
    } else if (name == "up") {
        Show(PanByPixels(next_, 0, height / kArrowFraction), false);
    } else if (name == "down") {
        Show(PanByPixels(next_, 0, -(height / kArrowFraction)), false);
    } else if (name == "in") {
        Show(ZoomAbout(next_, middleX, middleY, kSixteenthsPerKey, EZoomAxes::Both), false);
    } else if (name == "out") {
        Show(ZoomAbout(next_, middleX, middleY, -kSixteenthsPerKey, EZoomAxes::Both), false);
    } else if (name == "home") {
        Show({Home(next_), {}}, false);
    } else if (name == "style") {
        Show({OtherStyle(next_), atLimit_}, false);
    } else if (name == "palette") {
        Show({NextPalette(next_), atLimit_}, false);
    } else if (name == "fewer-steps" || name == "more-steps") {
        Show({StepsScaled(next_, name == "more-steps"), atLimit_}, false);
    } else if (name == "fewer-states" || name == "more-states") {
        Show({StatesScaled(next_, name == "more-states"), atLimit_}, false);
    } else {
        return false;
    }
    return true;
}

bool CPageSession::SetField(const std::string& name, const std::string& value)
{
    // Through the view text, so that a control accepts what a link accepts and refuses the rest
    // with the same words.
    CViewFields field;
    CViewFields fields;
    std::string error;
    if (name.find_first_of("&=") != std::string::npos || value.find('&') != std::string::npos) {
        note_ = "not one field of a view: " + QuotedText(name + "=" + value);
        return false;
    }
    if (!SplitViewText(name + "=" + value, field, error) ||
        !SplitViewText(::ViewText(next_), fields, error)) {
        note_ = error;
        return false;
    }
    fields[name] = value;
    CView view;
    if (!ViewFromFields(fields, next_.width, next_.height, view, error)) {
        note_ = error;
        return false;
    }
    Show({view, atLimit_}, false);
    return true;
}

CPageSession::CFrame CPageSession::Frame(double budgetMs)
{
    CFrame frame;
    if (next_ != renderer_.View()) {
        Restart();
        frame.restarted = true;
        frame.changed = true;
    }
    Compute(budgetMs);
    TakeColumns(frame.changed);
    return frame;
}

bool CPageSession::Compute(double budgetMs)
{
    if (workers_ > 0 || next_ != renderer_.View() || renderer_.IsFinished()) {
        return false;
    }
    const auto budget = std::chrono::microseconds(
        static_cast<long long>(std::clamp(budgetMs, 0.0, 1000.0) * 1000));
    renderer_.Run(std::chrono::steady_clock::now() + budget);
    return !renderer_.IsFinished();
}

bool CPageSession::IsFinished() const
{
    return finishedShown_ && next_ == renderer_.View();
}

std::vector<double> CPageSession::PreviewArea() const
{
    const CView& view = renderer_.View();
    if (!hasPreview_ || view.width <= 0) {
        return {0, 0, 0, 0};
    }
    const CPreviewArea area = ::PreviewArea(previewView_, view);
    return {area.left, area.top, area.width, area.height};
}

std::string CPageSession::ViewText() const
{
    return ::ViewText(next_);
}

std::string CPageSession::Readout() const
{
    std::string rendering;
    if (next_ != renderer_.View()) {
        rendering = kRendering;
    } else if (!IsFinished()) {
        const CRenderer::CProgress progress = renderer_.Progress();
        rendering = RenderingText(progress.done, progress.total,
                                  std::chrono::steady_clock::now() - progress.started);
    }
    const std::string title = WindowTitle(next_, rendering, atLimit_, "", pictureNote_);
    const std::string prefix = std::string(kTitlePrefix) + " — ";
    return title.compare(0, prefix.size(), prefix) == 0 ? title.substr(prefix.size()) : title;
}

std::string CPageSession::Title() const
{
    return WindowTitle(next_, "", {}, "");
}

std::string CPageSession::PictureName() const
{
    return ::PictureName(next_);
}

CPageSession::EHistory CPageSession::TakeHistory()
{
    const EHistory history = history_;
    history_ = EHistory::None;
    return history;
}

void CPageSession::Show(const CViewEdit& edit, bool continuesGesture)
{
    atLimit_ = edit.atLimit;
    if (!continuesGesture) {
        EndGesture();
    }
    if (edit.view == next_) {
        return;
    }
    next_ = edit.view;
    note_.clear();
    // A gesture's first change is a new step of the history and its later ones replace it, so
    // that going back from anywhere in the gesture's result returns to the view before it.
    if (continuesGesture && gestureVisited_) {
        if (history_ == EHistory::None) {
            history_ = EHistory::Replace;
        }
    } else {
        history_ = EHistory::Push;
        gestureVisited_ = continuesGesture;
    }
}

void CPageSession::Restart()
{
    previewView_ = renderer_.View();
    hasPreview_ = previewView_.width > 0;
    renderer_.Start(next_);
    // Missing columns are transparent, so that the preview shows through them.
    pixels_.assign(static_cast<std::size_t>(next_.width) * static_cast<std::size_t>(next_.height) * 4,
                   0);
    largestCount_ = 0;
    finishedShown_ = false;
}

void CPageSession::TakeColumns(bool& changed)
{
    const std::vector<int> columns = renderer_.TakeFinishedColumns();
    const CView& view = renderer_.View();
    const auto width = static_cast<std::size_t>(view.width);
    const auto height = static_cast<std::size_t>(view.height);
    if (renderer_.IsFinished()) {
        if (finishedShown_) {
            return;
        }
        // The finished picture from the same code as --render, so that the two are equal.
        const CImage image = CImage::OfCounts(view, renderer_.Counts());
        pictureNote_ = PictureNoteOf(view, renderer_.Counts());
        const std::vector<std::uint8_t>& bytes = image.Bytes();
        const std::size_t channels = static_cast<std::size_t>(image.Channels());
        for (std::size_t i = 0; i < width * height; ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                pixels_[4 * i + k] = bytes[channels * i + (channels == 1 ? 0 : k)];
            }
            pixels_[4 * i + 3] = 255;
        }
        finishedShown_ = true;
        changed = true;
        return;
    }
    if (columns.empty()) {
        return;
    }
    const std::vector<std::uint32_t>& counts = renderer_.Counts();
    const CPalette* palette = CPalette::Find(view.palette);
    if (view.style == EStyle::Density) {
        // Until the picture is finished, the tone map is against the largest count so far.
        for (const int column : columns) {
            const auto first = counts.begin() + static_cast<std::ptrdiff_t>(column * height);
            largestCount_ = std::max(largestCount_,
                                     *std::max_element(first, first + static_cast<std::ptrdiff_t>(height)));
        }
    }
    for (const int column : columns) {
        for (std::size_t row = 0; row < height; ++row) {
            const std::uint32_t count = counts[static_cast<std::size_t>(column) * height + row];
            CRgb colour{0, 0, 0};
            if (view.style == EStyle::Points) {
                const std::uint8_t level = count != 0 ? 255 : 0;
                colour = CRgb{level, level, level};
            } else if (palette != nullptr) {
                colour = palette->Colour(ToneLevel(count, largestCount_));
            }
            std::uint8_t* const pixel = &pixels_[4 * (row * width + static_cast<std::size_t>(column))];
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            pixel[3] = 255;
        }
    }
    changed = true;
}
