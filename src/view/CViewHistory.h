#pragma once

#include "view/CView.h"

#include <cstddef>
#include <optional>
#include <vector>

// The views a user has seen, to go back and forward through them as a browser does. Visiting a
// view after going back forgets the views ahead; the oldest views are forgotten past a fixed
// number, so the history never grows without bound.
class CViewHistory {
public:
    explicit CViewHistory(const CView& first);

    // A new view seen; nothing when it equals the current one.
    void Visit(const CView& view);
    // The current view replaced, as a gesture in progress does with every frame.
    void ReplaceCurrent(const CView& view);
    // The view before or after the current one, which becomes current; nothing at either end.
    std::optional<CView> Back();
    std::optional<CView> Forward();

    const CView& Current() const { return views_[current_]; }

    static constexpr std::size_t kMostViews = 1000;

private:
    std::vector<CView> views_;
    std::size_t current_ = 0;
};
