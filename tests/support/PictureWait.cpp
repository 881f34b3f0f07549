#include "PictureWait.h"

#include <thread>

PictureWaitResult WaitForPicture(const ShownWindow& window, const Picture& expected,
                                 std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    PictureWaitResult result;
    for (;;) {
        std::optional<Picture> readback = window.ReadPixels();
        if (!readback) {
            result.windowLost = true;
            return result;
        }
        result.difference = ComparePictures(expected, *readback);
        if (result.difference.Equal()) {
            result.matched = true;
            result.last = std::move(readback);
            return result;
        }
        // A window that shows a finished diagram, the same wrong one twice running, has settled
        // on it: waiting longer cannot make it right.
        const bool settled = result.last && result.last->pixels == readback->pixels &&
                             LooksFinished(*readback);
        result.last = std::move(readback);
        if (settled) {
            result.settled = true;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
