/*
 * Keeps one picture in step with a view that keeps changing: the navigator holds the view wanted,
 * the renderer the view being computed, and a difference between them makes Frame start the render
 * again. Frame then computes, moves finished columns into the picture and settles saves and
 * orbits, while Compute does only the timed work and can also run between frames. A requested save
 * is copied from the shown picture once that is finished, or settled by KeepPendingSave before the
 * renderer moves on.
 */
#include "page/CPageSession.h"

#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <algorithm>
#include <chrono>

// A width or height below 1 becomes 1, and a negative worker count becomes none. workers_ takes
// the number the renderer reports, not the number asked for, and relies on renderer_ being
// declared before it.
CPageSession::CPageSession(int width, int height, int workers)
    : navigator_(HomeView(std::max(width, 1), std::max(height, 1))),
      renderer_(std::max(0, workers)), workers_(renderer_.Workers())
{
}

CPageSession::CFrame CPageSession::Frame(double budgetMs)
{
    CFrame frame;
    if (navigator_.View() != renderer_.View()) {
        // Has to come before Restart, which gives the renderer another view, while a finished
        // picture still to be saved is built from the counts of the old one.
        KeepPendingSave();
        Restart();
        frame.restarted = true;
        frame.changed = true;
    }
    Compute(budgetMs);
    TakeColumns(frame.changed);
    // TakeColumns has just set finishedShown_ if the render is finished, so the save is copied in
    // the same frame that completes the picture.
    if (pendingSave_ && *pendingSave_ == renderer_.View() && finishedShown_) {
        pendingSave_.reset();
        savedView_ = renderer_.View();
        saved_ = picture_;
        savedReady_ = true;
    }
    if (saving_ && saver_.IsFinished()) {
        saving_ = false;
        savedView_ = saver_.View();
        saved_.Finish(savedView_, saver_.Counts(), saver_.Periods());
        savedReady_ = true;
    }
    frame.orbit = orbitWorker_.Take(orbit_);
    frame.orbitComputing = orbitWorker_.Computing();
    frame.saving = saving_;
    frame.saved = savedReady_;
    return frame;
}

bool CPageSession::Compute(double budgetMs)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long long>(
                              std::clamp(budgetMs, 0.0, 1000.0) * 1000));
    bool left = false;
    if (orbitWorker_.Computing()) {
        // The orbit is the user's last question, and mostly a short one; a long one leaves the
        // render half of each budget.
        const auto now = std::chrono::steady_clock::now();
        const bool rendering = workers_ == 0 && !renderer_.IsFinished();
        // With 8 ms left and columns to render here, the orbit gets 4 ms; with no render on this
        // thread, it gets all 8.
        orbitWorker_.Run(rendering && deadline > now ? now + (deadline - now) / 2 : deadline);
        left = orbitWorker_.Computing();
    }
    // A view changed since the last frame waits for Frame to restart, so no budget goes into
    // columns of the view being left.
    if (workers_ == 0 && navigator_.View() == renderer_.View() && !renderer_.IsFinished()) {
        renderer_.Run(deadline);
        left = !renderer_.IsFinished();
    }
    if (saving_ && !saver_.IsFinished()) {
        saver_.Run(deadline);
        left = left || !saver_.IsFinished();
    }
    return left;
}

bool CPageSession::RequestOrbit(int column)
{
    const CView& view = navigator_.View();
    if (column < 0 || column >= view.width) {
        return false;
    }
    orbitWorker_.Request(view, column);
    return true;
}

void CPageSession::RequestSave()
{
    pendingSave_ = navigator_.View();
}

void CPageSession::KeepPendingSave()
{
    // A pending view that the navigator has come back to is rendered by the restart itself, so it
    // stays pending.
    if (!pendingSave_ || *pendingSave_ == navigator_.View()) {
        return;
    }
    // The renderer can have finished since the last frame took columns, so the picture is built
    // from its counts, not copied from picture_.
    if (*pendingSave_ == renderer_.View() && renderer_.IsFinished()) {
        savedView_ = renderer_.View();
        saved_.Finish(savedView_, renderer_.Counts(), renderer_.Periods());
        savedReady_ = true;
    } else {
        saver_.Start(*pendingSave_);
        saving_ = true;
    }
    pendingSave_.reset();
}

bool CPageSession::IsFinished() const
{
    // Asks finishedShown_, not the renderer, since workers can finish before picture_ has the
    // result; the comparison catches a view changed since the last frame.
    return finishedShown_ && navigator_.View() == renderer_.View();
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
    return ::ViewText(navigator_.View());
}

std::string CPageSession::Readout() const
{
    std::string rendering;
    if (navigator_.View() != renderer_.View()) {
        rendering = kRendering;
    } else if (!IsFinished()) {
        const CRenderer::CProgress progress = renderer_.Progress();
        rendering = RenderingText(progress.done, progress.total,
                                  std::chrono::steady_clock::now() - progress.started);
    }
    // The period of the column under the pointer, once the picture it looks at is finished.
    std::string column;
    if (pointerRow_ >= 0 && pointerRow_ < navigator_.View().height) {
        const long period = ColumnPeriod(pointerColumn_);
        if (period >= 0) {
            column = PeriodReadout(period);
        }
    }
    const std::string title = WindowTitle(navigator_.View(), rendering, navigator_.AtLimit(), "",
                                          pictureNote_, column);
    const std::string prefix = std::string(kTitlePrefix) + " — ";
    return title.compare(0, prefix.size(), prefix) == 0 ? title.substr(prefix.size()) : title;
}

long CPageSession::ColumnPeriod(int column) const
{
    if (!IsFinished() || column < 0 || column >= navigator_.View().width) {
        return -1;
    }
    const COrbitCycle& cycle = renderer_.Cycles()[static_cast<std::size_t>(column)];
    return cycle.Found() ? cycle.period : 0;
}

void CPageSession::PointAt(int column, int row)
{
    pointerColumn_ = column;
    pointerRow_ = row;
}

std::string CPageSession::Title() const
{
    return WindowTitle(navigator_.View(), "", {}, "");
}

std::string CPageSession::PictureName() const
{
    return ::PictureName(navigator_.View());
}

void CPageSession::Restart()
{
    // Read before Start replaces the renderer's view; a width of 0 means there is no earlier
    // picture to preview.
    previewView_ = renderer_.View();
    hasPreview_ = previewView_.width > 0;
    renderer_.Start(navigator_.View());
    picture_.Start(navigator_.View());
    finishedShown_ = false;
}

void CPageSession::TakeColumns(bool& changed)
{
    // Taken before IsFinished is asked: a column that workers finish in between is either covered
    // by Finish or left for the next frame.
    const std::vector<int> columns = renderer_.TakeFinishedColumns();
    const CView& view = renderer_.View();
    if (renderer_.IsFinished()) {
        if (!finishedShown_) {
            picture_.Finish(view, renderer_.Counts(), renderer_.Periods());
            pictureNote_ = PictureNoteOf(view, renderer_.Counts());
            finishedShown_ = true;
            changed = true;
        }
        return;
    }
    if (!columns.empty()) {
        picture_.TakeColumns(view, columns, renderer_.Counts(), renderer_.Periods());
        changed = true;
    }
}
