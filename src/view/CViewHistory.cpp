/*
 * Keeps the views in one vector with an index to the current one, which stays valid because the
 * vector is never left empty.
 */
#include "view/CViewHistory.h"

CViewHistory::CViewHistory(const CView& first) : views_{first} {}

void CViewHistory::Visit(const CView& view)
{
    if (view == views_[current_]) {
        return;
    }
    views_.resize(current_ + 1);
    // At 1000 views the oldest makes room; current_ is set again below.
    if (views_.size() == kMostViews) {
        views_.erase(views_.begin());
    }
    views_.push_back(view);
    current_ = views_.size() - 1;
}

void CViewHistory::ReplaceCurrent(const CView& view)
{
    views_[current_] = view;
}

std::optional<CView> CViewHistory::Back()
{
    if (current_ == 0) {
        return std::nullopt;
    }
    return views_[--current_];
}

std::optional<CView> CViewHistory::Forward()
{
    if (current_ + 1 >= views_.size()) {
        return std::nullopt;
    }
    return views_[++current_];
}
