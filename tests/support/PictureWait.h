#pragma once

#include "ExpectedPicture.h"
#include "Picture.h"
#include "ShownWindow.h"

#include <chrono>
#include <optional>

// What watching a window for a picture came to: whether it showed the picture, the last readback
// and how far that was from the picture, whether the window went away first, and whether it
// settled on a finished but different picture.
struct PictureWaitResult {
    bool matched = false;
    bool windowLost = false;
    bool settled = false;
    std::optional<Picture> last;
    PictureDifference difference;
};

// Reads the window back every fraction of a second until it equals the expected picture, the
// window is gone, it shows the same finished but different diagram twice running, or the timeout
// has passed. The timeout is a generous limit against a hang, not a
// measure of speed.
PictureWaitResult WaitForPicture(const ShownWindow& window, const Picture& expected,
                                 std::chrono::milliseconds timeout);
