#include "page/CPageSession.h"

#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <algorithm>
#include <chrono>

CPageSession::CPageSession(int width, int height, int workers)
    : navigator_(HomeView(std::max(width, 1), std::max(height, 1))),
      renderer_(std::max(0, workers)), workers_(std::max(0, workers))
{
}

CPageSession::CFrame CPageSession::Frame(double budgetMs)
{
    CFrame frame;
    if (navigator_.View() != renderer_.View()) {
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
    if (workers_ > 0 || navigator_.View() != renderer_.View() || renderer_.IsFinished()) {
        return false;
    }
    const auto budget = std::chrono::microseconds(
        static_cast<long long>(std::clamp(budgetMs, 0.0, 1000.0) * 1000));
    renderer_.Run(std::chrono::steady_clock::now() + budget);
    return !renderer_.IsFinished();
}

bool CPageSession::IsFinished() const
{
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
    const std::string title =
        WindowTitle(navigator_.View(), !IsFinished(), navigator_.AtLimit(), "");
    const std::string prefix = std::string(kTitlePrefix) + " — ";
    return title.compare(0, prefix.size(), prefix) == 0 ? title.substr(prefix.size()) : title;
}

std::string CPageSession::Title() const
{
    return WindowTitle(navigator_.View(), false, false, "");
}

std::string CPageSession::PictureName() const
{
    return ::PictureName(navigator_.View());
}

void CPageSession::Restart()
{
    previewView_ = renderer_.View();
    hasPreview_ = previewView_.width > 0;
    renderer_.Start(navigator_.View());
    picture_.Start(navigator_.View());
    finishedShown_ = false;
}

void CPageSession::TakeColumns(bool& changed)
{
    const std::vector<int> columns = renderer_.TakeFinishedColumns();
    const CView& view = renderer_.View();
    if (renderer_.IsFinished()) {
        if (!finishedShown_) {
            picture_.Finish(view, renderer_.Counts());
            finishedShown_ = true;
            changed = true;
        }
        return;
    }
    if (!columns.empty()) {
        picture_.TakeColumns(view, columns, renderer_.Counts());
        changed = true;
    }
}
