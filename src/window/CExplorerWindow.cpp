#include "window/CExplorerWindow.h"

#include "engine/OrbitCsv.h"
#include "picture/CImage.h"
#include "picture/PngFile.h"
#include "navigation/PointerStatus.h"
#include "text/TextPanel.h"
#include "view/AxisTicks.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"
#include "window/CCanvas.h"
#include "window/DesktopFont.h"
#include "window/OrbitPanel.h"
#include "window/WindowKeys.h"

#include <algorithm>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// While columns arrive the loop wakes for them at about the display's rate.
constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr auto kShortMessage = std::chrono::milliseconds(3000);
constexpr auto kLongMessage = std::chrono::milliseconds(10000);
constexpr auto kIdleWake = std::chrono::milliseconds(500);
// A render that took at most kFastRender last time is waited for before the first frame after a
// view change, for kHold at most: the bound lies between the points style's renders at the
// default size on a machine of many cores and the density style's (docs/performance.md).
constexpr auto kFastRender = std::chrono::milliseconds(6);
constexpr auto kHold = std::chrono::milliseconds(8);
// While a render goes on, the loop looks for input this often between its waits for the picture.
constexpr auto kInputSlice = std::chrono::milliseconds(2);
// An orbit that the panel has waited for this long is said to be computing; a quicker one
// replaces the one before with no word between, as the pointer crosses columns.
constexpr auto kOrbitPatience = std::chrono::milliseconds(200);

// The key table's lines: the help's entries, one a line.
std::vector<std::string> KeyTableLines()
{
    std::vector<std::string> lines;
    const std::string help = WindowHelp();
    const std::string separator = " · ";
    for (std::size_t start = 0; start <= help.size();) {
        const std::size_t end = std::min(help.find(separator, start), help.size());
        lines.push_back(help.substr(start, end - start));
        start = end + separator.size();
    }
    return lines;
}

// The key table stands this far from the window's top-left corner, in points.
constexpr int kKeyTableInsetPoints = 12;

// The axes' labels and the status line, their ticks' length and the ink's colours, 0xAARRGGBB.
constexpr int kLabelPoints = 12;
constexpr int kTickPoints = 5;
constexpr std::uint32_t kAxisInk = 0xFFC8C8C8u;
constexpr std::uint32_t kPinInk = 0xC0FF5020u;

int Points(int points, double density)
{
    return std::max(1, static_cast<int>(std::lround(points * density)));
}

// The axes round the diagram: its frame just outside it, r's ticks under it and x's left of it
// at the pixels AxisTicks gives, their labels beside them, kept inside the window, and the
// offsets of deep views at the right of the status strip.
void DrawAxes(CCanvas& canvas, const CFont& font, const CView& view, const CArea& diagram,
              const CArea& status, double density)
{
    const int textHeight = Points(kLabelPoints, density);
    const int tick = Points(kTickPoints, density);
    const int left = diagram.left - 1;
    const int bottom = diagram.top + diagram.height;
    canvas.Fill(left, diagram.top - 1, diagram.width + 2, 1, kAxisInk);
    canvas.Fill(left, bottom, diagram.width + 2, 1, kAxisInk);
    canvas.Fill(left, diagram.top - 1, 1, diagram.height + 2, kAxisInk);
    canvas.Fill(diagram.left + diagram.width, diagram.top - 1, 1, diagram.height + 2, kAxisInk);
    const CAxisTicks rTicks = ParameterTicks(view);
    for (const CAxisTick& each : rTicks.ticks) {
        const int x = diagram.left + each.pixel;
        canvas.Fill(x, bottom + 1, 1, tick, kAxisInk);
        const CTextLine label = font.Draw(each.label, textHeight);
        const int labelLeft = std::clamp(x - label.width / 2, 0, std::max(canvas.Width() - label.width, 0));
        canvas.Text(label, labelLeft, bottom + 1 + tick, kAxisInk);
    }
    const CAxisTicks xTicks = StateTicks(view);
    for (const CAxisTick& each : xTicks.ticks) {
        const int y = diagram.top + each.pixel;
        canvas.Fill(left - tick, y, tick, 1, kAxisInk);
        const CTextLine label = font.Draw(each.label, textHeight);
        const int top = std::clamp(y - label.height / 2, 0, std::max(canvas.Height() - label.height, 0));
        canvas.Text(label, std::max(left - tick - 2 - label.width, 0), top, kAxisInk);
    }
    std::string offsets;
    if (!rTicks.offset.empty()) {
        offsets = "r " + rTicks.offset;
    }
    if (!xTicks.offset.empty()) {
        offsets += (offsets.empty() ? "x " : "   x ") + xTicks.offset;
    }
    if (!offsets.empty()) {
        const CTextLine line = font.Draw(offsets, textHeight);
        canvas.Text(line, status.left + status.width - line.width - tick,
                    status.top + (status.height - line.height) / 2, kAxisInk);
    }
}

}  // namespace

CExplorerWindow::CExplorerWindow(CSDL& sdl, const CView& view, int threads)
    : sdl_(sdl), renderer_(threads), orbitWorker_(true), navigator_(view), history_(view), threads_(threads)
{
    // Xlib writes a window's title in the encoding of the character type's locale, and in the C
    // locale, the C library's default, SDL2 leaves the title's UTF-8 in WM_NAME labelled as
    // Latin-1 and sets no _NET_WM_NAME, so a window manager shows it garbled. The character type
    // is the user's, or UTF-8 where the user's is the C locale, which knows ASCII alone, as when
    // no locale is set at all. Numbers are read and written as ever: their locale stays C.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0) {
        static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
    }
    // The click that gives the window the focus begins a drag there, as the wheel already zooms.
    sdl_.SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    sdl_.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    resizeEvent_ = sdl_.RegisterEvents(1);
    sdl_.AddEventWatch(&CExplorerWindow::WatchEvent, this);
    title_ = WindowTitle(view, kRendering, {}, "");
    // SDL2 makes a new window in place of one whose flags its renderer cannot draw into, such as
    // one without SDL_WINDOW_OPENGL for an OpenGL renderer. The window is made hidden and shown
    // once the renderer is there, so the desktop only ever sees the window that stays.
    window_ = sdl_.CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                view.width, view.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    screen_ = sdl_.CreateRenderer(window_, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                      SDL_RENDERER_TARGETTEXTURE);
    font_ = LoadDesktopFont(sdl_);
    // The axes are labelled or not shown at all.
    axesShown_ = font_ != nullptr;
    sdl_.ShowWindow(window_);
}

CExplorerWindow::~CExplorerWindow()
{
    renderer_.Cancel();
    for (const CTexture* texture : {&exact_, &preview_, &spare_, &keyTable_, &overlay_, &statusLine_}) {
        if (texture->texture != nullptr) {
            sdl_.DestroyTexture(texture->texture);
        }
    }
    sdl_.DestroyRenderer(screen_);
    sdl_.DestroyWindow(window_);
    sdl_.DelEventWatch(&CExplorerWindow::WatchEvent, this);
    sdl_.Quit();
}

void CExplorerWindow::Run()
{
    LayOut();

    // Frames follow each other every kFrame from their starts, or at once when one takes longer.
    Clock::time_point lastFrame = Clock::now();
    while (!quit_) {
        SDL_Event event;
        const bool busy = !exactShown_ || navigator_.DrawsBox() || !saves_.empty() || copyingOrbit_ ||
                          orbitPending_;
        if (!busy) {
            if (sdl_.WaitEventTimeout(&event, IdleTimeout()) != 0) {
                HandleEvent(event);
            }
        } else if (exactShown_) {
            // A box drawn over a finished picture follows the pointer frame by frame, and a
            // picture to save is looked at as often.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastFrame + kFrame - Clock::now());
            if (left.count() > 0 &&
                sdl_.WaitEventTimeout(&event, static_cast<int>(left.count())) != 0) {
                HandleEvent(event);
            }
        } else if (WaitForInputOrPicture(lastFrame + kFrame, event)) {
            HandleEvent(event);
        }
        while (!quit_ && sdl_.PollEvent(&event) != 0) {
            HandleEvent(event);
        }
        if (quit_) {
            break;
        }
        lastFrame = Clock::now();
        if (!navigator_.Message().empty() && lastFrame >= messageEnd_) {
            navigator_.Say("");
        }
        if (navigator_.View() != renderer_.View()) {
            Restart();
        }
        TakeColumns();
        CopyFinishedOrbit();
        FollowOrbit();
        if (!saves_.empty() && saver_->IsFinished()) {
            Save(saver_->View(), saver_->Counts(), saver_->Periods(), saves_.front().copies);
            saves_.pop_front();
            if (!saves_.empty()) {
                saver_->Start(saves_.front().view);
            }
        }
        // A frame with nothing new to show is not presented: with vsync its present would hold
        // the loop until the next refresh, and the input behind it with it. An idle wake is such a
        // frame too; under Wine each present keeps Direct3D's command thread spinning for a while,
        // which made an idle window that drew at each wake take a share of a core of its own
        // (docs/performance.md).
        if (redraw_) {
            Draw();
            redraw_ = false;
        }
        // The status line follows the view under a pointer that stands still.
        if (!status_.empty()) {
            UpdateStatus(true);
        }
        // The title follows the frame, so that it never says a picture is done before it shows.
        UpdateTitle();
    }
}

bool CExplorerWindow::WaitForInputOrPicture(Clock::time_point frameEnd, SDL_Event& event)
{
    // The renderer is waited for in short slices between looks at the event queue, so that both
    // input and the finished picture are seen within a slice. A worker that woke the event queue
    // itself instead would, on X11, send the window an event from another connection to the
    // server, which can arrive after the window is destroyed and end the program with an X error.
    while (Clock::now() < frameEnd) {
        if (sdl_.PollEvent(&event) != 0) {
            return true;
        }
        if (renderer_.WaitUntil(std::min(frameEnd, Clock::now() + kInputSlice))) {
            return false;
        }
    }
    return false;
}

void CExplorerWindow::ObserveFrames(std::function<void(const CFrame&)> observer)
{
    frameObserver_ = std::move(observer);
}

int SDLCALL CExplorerWindow::WatchEvent(void* window, SDL_Event* event)
{
    // SDL2 calls its watches on the thread that queues the event, before the event is queued and
    // after it has dropped the resize still queued, so the window's own event stands where the
    // resize does, and no later resize takes it away.
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
        return 0;
    }
    CExplorerWindow& self = *static_cast<CExplorerWindow*>(window);
    SDL_Event resized{};
    resized.user.type = self.resizeEvent_;
    resized.user.windowID = event->window.windowID;
    // A user event carries its data in two pointers, which hold the size's two numbers here.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    resized.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(event->window.data1));
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    resized.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(event->window.data2));
    self.sdl_.PeepEvents(&resized, 1, SDL_ADDEVENT, 0, 0);
    return 0;
}

void CExplorerWindow::HandleEvent(const SDL_Event& event)
{
    // Any event may change the picture, the box or the window.
    redraw_ = true;
    int column = 0;
    int row = 0;
    if (event.type == resizeEvent_) {
        // The size of this resize is the event's own, in points, with as many pixels to a point
        // as the drawable has now: SDL2's window and renderer already say the newest size.
        LayOut(static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data1)),
               static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data2)));
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The window's own event of this resize came just before it, unless a full queue
            // refused that one; at the same size, this lays out nothing anew.
            LayOut(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            UpdateStatus(false);
        }
        break;
    case SDL_KEYDOWN:
        keyModifiers_ = event.key.keysym.mod;
        HandleKey(event.key);
        break;
    case SDL_KEYUP:
        keyModifiers_ = event.key.keysym.mod;
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A press off the diagram, on the axes or the panel, starts no gesture.
        if (!ToPixels(event.button.x, event.button.y, column, row)) {
            navigator_.EndGesture();
            break;
        }
        pointerX_ = column;
        pointerY_ = row;
        if (event.button.button == SDL_BUTTON_RIGHT ||
            (event.button.button == SDL_BUTTON_LEFT && (keyModifiers_ & KMOD_SHIFT) != 0)) {
            navigator_.Press(column, row, true);
        } else if (event.button.button == SDL_BUTTON_LEFT) {
            navigator_.Press(column, row, false);
        } else {
            navigator_.EndGesture();
        }
        break;
    case SDL_MOUSEMOTION:
        UpdateStatus(ToPixels(event.motion.x, event.motion.y, pointerX_, pointerY_));
        navigator_.Move(pointerX_, pointerY_);
        break;
    case SDL_MOUSEBUTTONUP:
        ToPixels(event.button.x, event.button.y, pointerX_, pointerY_);
        navigator_.Release(pointerX_, pointerY_);
        // A click pins its column, whose orbit the panel shows.
        if (navigator_.TakeClick() && !panelShown_) {
            panelShown_ = true;
            LayOut();
        }
        break;
    default:
        break;
    }
    FollowNavigator();
}

void CExplorerWindow::HandleKey(const SDL_KeyboardEvent& key)
{
    const std::string_view command = WindowKeyCommand(key.keysym.sym, key.keysym.mod);
    if (command.empty() || navigator_.Command(command)) {
        return;
    }
    // The commands that are the window's own.
    if (command == "quit") {
        quit_ = true;
    } else if (command == "copy") {
        CopyView();
    } else if (command == "copy-orbit") {
        RequestOrbitCopy();
    } else if (command == "paste") {
        PasteView();
    } else if (command == "back" || command == "forward") {
        navigator_.EndGesture();
        if (const std::optional<CView> view =
                command == "back" ? history_.Back() : history_.Forward()) {
            navigator_.Open(*view);
        }
    } else if (command == "save") {
        RequestSave();
    } else if (command == "help") {
        ToggleKeyTable();
    } else if (command == "dismiss") {
        keyTableShown_ = false;
    } else if (command == "axes") {
        if (font_ == nullptr) {
            Say("the axes need the window's font", kShortMessage);
            return;
        }
        axesShown_ = !axesShown_;
        LayOut();
    } else if (command == "orbit") {
        panelShown_ = !panelShown_;
        LayOut();
    }
}

void CExplorerWindow::HandleWheel(const SDL_MouseWheelEvent& wheel)
{
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
    }
    int column = 0;
    int row = 0;
    if (!ToPixels(wheel.mouseX, wheel.mouseY, column, row)) {
        return;
    }
    const EZoomAxes axes = (keyModifiers_ & KMOD_SHIFT) != 0  ? EZoomAxes::ParameterOnly
                           : (keyModifiers_ & KMOD_CTRL) != 0 ? EZoomAxes::StateOnly
                                                              : EZoomAxes::Both;
    navigator_.Wheel(column, row, notches, axes);
}

bool CExplorerWindow::ToPixels(int x, int y, int& column, int& row)
{
    // Positions are in the points of the window's size as of the event being handled.
    const int width = pointsWide_;
    const int height = pointsHigh_;
    const int pixels = pixelsWide_;
    const int pixelsHigh = pixelsHigh_;
    const int px = width > 0 ? static_cast<int>(static_cast<long>(x) * pixels / width) : x;
    const int py = height > 0 ? static_cast<int>(static_cast<long>(y) * pixelsHigh / height) : y;
    const CView& view = navigator_.View();
    const CArea& diagram = layout_.diagram;
    column = std::clamp(px - diagram.left, 0, view.width - 1);
    row = std::clamp(py - diagram.top, 0, view.height - 1);
    return diagram.Holds(px, py);
}

void CExplorerWindow::LayOut(int eventPointsWide, int eventPointsHigh)
{
    // The drawable may have more pixels than the window has points, on a high-density display.
    int width = 0;
    int height = 0;
    int points = 0;
    int pointsHigh = 0;
    sdl_.GetRendererOutputSize(screen_, &width, &height);
    sdl_.GetWindowSize(window_, &points, &pointsHigh);
    if (width <= 0 || height <= 0) {
        return;
    }
    density_ = points > 0 ? static_cast<double>(width) / points : 1.0;
    // A resize's event gives its own size: the window's, pumped already, may be a later one's.
    if (eventPointsWide > 0 && eventPointsHigh > 0 && points > 0 && pointsHigh > 0) {
        width = static_cast<int>(static_cast<long>(eventPointsWide) * width / points);
        height = static_cast<int>(static_cast<long>(eventPointsHigh) * height / pointsHigh);
        points = eventPointsWide;
        pointsHigh = eventPointsHigh;
    }
    pointsWide_ = points;
    pointsHigh_ = pointsHigh;
    pixelsWide_ = width;
    pixelsHigh_ = height;
    layout_ = LayOutWindow(width, height, density_, axesShown_, panelShown_);
    const CView& view = navigator_.View();
    if (layout_.diagram.width != view.width || layout_.diagram.height != view.height) {
        navigator_.Resize(layout_.diagram.width, layout_.diagram.height);
        history_.ReplaceCurrent(navigator_.View());
    }
    redraw_ = true;
}

void CExplorerWindow::UpdateStatus(bool inside)
{
    if (!inside) {
        status_.clear();
        return;
    }
    // The column's period once the picture it looks at is finished.
    const CView& view = navigator_.View();
    long period = -1;
    if (exactShown_ && view == renderer_.View() && pointerX_ >= 0 && pointerX_ < view.width) {
        const COrbitCycle& cycle = renderer_.Cycles()[static_cast<std::size_t>(pointerX_)];
        period = cycle.Found() ? cycle.period : 0;
    }
    status_ = PointerStatus(view, pointerX_, pointerY_, period);
}

void CExplorerWindow::FollowNavigator()
{
    switch (navigator_.TakeHistory()) {
    case CNavigator::EHistory::Push:
        history_.Visit(navigator_.View());
        break;
    case CNavigator::EHistory::Replace:
        history_.ReplaceCurrent(navigator_.View());
        break;
    case CNavigator::EHistory::None:
        break;
    }
}

void CExplorerWindow::Say(const std::string& message, std::chrono::milliseconds how)
{
    navigator_.Say(message);
    messageEnd_ = Clock::now() + how;
}

void CExplorerWindow::Restart()
{
    KeepPendingSave();
    const CView& next = navigator_.View();
    const CView shown = renderer_.View();
    if (shown.width > 0 && exact_.texture != nullptr) {
        if (exactShown_) {
            // The finished picture is all there is on screen, so its own texture is the preview.
            // Drawing it into another texture instead costs, with a software OpenGL (Mesa's
            // llvmpipe, as on Xvfb), until about when the workers started below are done, and
            // the upload of the cleared columns into the texture that drawing reads waits for it.
            std::swap(preview_, exact_);
            // A texture that took a composed preview is kept for the next one.
            if (exact_.access != SDL_TEXTUREACCESS_STREAMING) {
                std::swap(exact_, spare_);
            }
        } else {
            // The screen shows the older preview where columns are missing, and only the drawing
            // puts the two together: what is on screen now is caught in a texture of its size.
            Fit(spare_, SDL_TEXTUREACCESS_TARGET, shown.width, shown.height);
            sdl_.SetRenderTarget(screen_, spare_.texture);
            sdl_.SetRenderDrawColor(screen_, 0, 0, 0, 255);
            sdl_.RenderClear(screen_);
            DrawPicture(0, 0);
            sdl_.SetRenderTarget(screen_, nullptr);
            std::swap(preview_, spare_);
        }
        previewView_ = shown;
        hasPreview_ = true;
    }
    Fit(exact_, SDL_TEXTUREACCESS_STREAMING, next.width, next.height);
    renderer_.Start(next);
    renderStart_ = Clock::now();
    // Missing columns are transparent, so that the preview shows through them. The cleared
    // pixels are uploaded by TakeColumns, right after, together with the columns already in.
    picture_.Start(next);
    sdl_.SetTextureBlendMode(exact_.texture, SDL_BLENDMODE_BLEND);
    exactStale_ = true;
    exactShown_ = false;
    redraw_ = true;
    // A render that is over within a few milliseconds makes the first frame with its finished
    // picture when that frame waits for it; showing the preview first would put the finished
    // picture a whole refresh later. A render not known to be fast is not waited for, and one
    // slower than expected only until kHold.
    if (KnownFast(next)) {
        renderer_.WaitUntil(renderStart_ + kHold);
    }
}

void CExplorerWindow::Fit(CTexture& texture, int access, int width, int height, Uint32 format)
{
    if (texture.texture != nullptr && texture.format == format && texture.access == access &&
        texture.width == width && texture.height == height) {
        return;
    }
    if (texture.texture != nullptr) {
        sdl_.DestroyTexture(texture.texture);
    }
    texture = {sdl_.CreateTexture(screen_, format, access, width, height), format, access, width,
               height};
}

bool CExplorerWindow::KnownFast(const CView& view) const
{
    // The time a render takes goes with its pixels, samples and steps, hardly with its ranges.
    const CView& timed = timedView_;
    return timed.width == view.width && timed.height == view.height &&
           timed.style == view.style && timed.steps == view.steps &&
           timed.states == view.states && timed.SamplesPerColumn() == view.SamplesPerColumn() &&
           timedRender_ <= kFastRender;
}

void CExplorerWindow::TakeColumns()
{
    const std::vector<int> columns = renderer_.TakeFinishedColumns();
    const CView& view = renderer_.View();
    const int pitch = view.width * CPicturePixels::kBytesPerPixel;
    if (renderer_.IsFinished()) {
        if (exactShown_) {
            return;
        }
        picture_.Finish(view, renderer_.Counts(), renderer_.Periods());
        note_ = PictureNoteOf(view, renderer_.Counts());
        sdl_.SetTextureBlendMode(exact_.texture, SDL_BLENDMODE_NONE);
        sdl_.UpdateTexture(exact_.texture, nullptr, picture_.Bytes().data(), pitch);
        exactStale_ = false;
        timedView_ = view;
        // The time from the start to the last column, however late the loop looked.
        timedRender_ = renderer_.FinishedAt().value_or(Clock::now()) - renderStart_;
        exactShown_ = true;
        redraw_ = true;
        if (pendingSave_ == view) {
            pendingSave_.reset();
            Save(view, renderer_.Counts(), renderer_.Periods(), pendingCopies_);
        }
        return;
    }
    if (columns.empty() && !exactStale_) {
        return;
    }
    picture_.TakeColumns(view, columns, renderer_.Counts(), renderer_.Periods());
    sdl_.UpdateTexture(exact_.texture, nullptr, picture_.Bytes().data(), pitch);
    exactStale_ = false;
    redraw_ = true;
}

bool CExplorerWindow::DrawPicture(int left, int top)
{
    const CView& view = renderer_.View();
    bool previewDrawn = false;
    if (!exactShown_ && hasPreview_) {
        // The old picture where its values lie in the new view's pixels.
        const CPreviewArea placed = PreviewArea(previewView_, view);
        SDL_FRect area;
        area.x = static_cast<float>(placed.left + left);
        area.y = static_cast<float>(placed.top + top);
        area.w = static_cast<float>(placed.width);
        area.h = static_cast<float>(placed.height);
        // A preview blown up past any use, after a deep zoom, is left out.
        constexpr float kFar = 1e7f;
        if (std::fabs(area.x) < kFar && std::fabs(area.y) < kFar && area.w < kFar &&
            area.h < kFar && area.w > 0 && area.h > 0) {
            sdl_.RenderCopyF(screen_, preview_.texture, nullptr, &area);
            previewDrawn = true;
        }
    }
    const SDL_Rect area = {left, top, view.width, view.height};
    sdl_.RenderCopy(screen_, exact_.texture, nullptr, &area);
    return previewDrawn;
}

void CExplorerWindow::Draw()
{
    sdl_.SetRenderDrawColor(screen_, 0, 0, 0, 255);
    sdl_.RenderClear(screen_);
    const CArea& diagram = layout_.diagram;
    const bool previewDrawn = exact_.texture != nullptr && DrawPicture(diagram.left, diagram.top);
    DrawOverlay();
    if (navigator_.DrawsBox()) {
        const int startX = navigator_.GestureColumn();
        const int startY = navigator_.GestureRow();
        const SDL_Rect box = {diagram.left + std::min(startX, pointerX_),
                              diagram.top + std::min(startY, pointerY_),
                              std::abs(pointerX_ - startX) + 1, std::abs(pointerY_ - startY) + 1};
        sdl_.SetRenderDrawColor(screen_, 255, 255, 255, 255);
        sdl_.RenderDrawRect(screen_, &box);
    }
    if (keyTableShown_) {
        DrawKeyTable();
    }
    sdl_.RenderPresent(screen_);
    if (frameObserver_) {
        frameObserver_({Clock::now(), &renderer_.View(), exactShown_, previewDrawn});
    }
}

void CExplorerWindow::DrawOverlay()
{
    const CView& view = navigator_.View();
    const CArea& diagram = layout_.diagram;
    const int pinned = navigator_.PinnedColumn();
    const bool axes = axesShown_;
    if (!axes && !panelShown_ && pinned < 0) {
        return;
    }
    int width = 0;
    int height = 0;
    sdl_.GetRendererOutputSize(screen_, &width, &height);
    const std::string key = ViewText(view) + "|" + std::to_string(width) + "x" + std::to_string(height) +
                            "|" + std::to_string(axes) + std::to_string(panelShown_) + "|" +
                            std::to_string(pinned) + "|" + std::to_string(orbitSerial_) +
                            std::to_string(orbitSaysComputing_);
    if (key != overlayKey_ || overlay_.texture == nullptr) {
        CCanvas canvas(width, height);
        if (axes) {
            DrawAxes(canvas, *font_, view, diagram, layout_.status, density_);
        }
        if (panelShown_) {
            const CArea& panel = layout_.panel;
            if (orbitSaysComputing_ && font_ != nullptr) {
                DrawOrbitPanelComputing(canvas, *font_, panel, density_,
                                        ColumnParameterText(orbitView_, orbitColumn_));
            } else if (orbit_ && font_ != nullptr) {
                DrawOrbitPanel(canvas, *font_, panel, density_, *orbit_);
            } else {
                canvas.Fill(panel.left, panel.top, panel.width, panel.height,
                            0xFF000000u | 0x010101u * kPanelGround);
            }
        }
        // The line at the pinned r lies over the diagram's column, not in its render.
        if (pinned >= 0 && pinned < view.width) {
            canvas.Fill(diagram.left + pinned, diagram.top, 1, diagram.height, kPinInk);
        }
        // The status line runs from the strip's left end as far as it is long, over the panel
        // beside the strip too, so its texture takes the strip's rows across the whole drawable,
        // with everything else the overlay holds there under it, and the overlay none of them.
        // Each of their pixels is then blended over the screen once, as before, whatever it holds.
        statusGround_ = axes ? canvas.Cut(0, layout_.status.top, width, layout_.status.height)
                             : CCanvas(0, 0);
        statusMade_ = false;
        Fit(overlay_, SDL_TEXTUREACCESS_STATIC, width, height, SDL_PIXELFORMAT_ARGB8888);
        sdl_.UpdateTexture(overlay_.texture, nullptr, canvas.Pixels().data(), width * 4);
        sdl_.SetTextureBlendMode(overlay_.texture, SDL_BLENDMODE_BLEND);
        overlayKey_ = key;
    }
    sdl_.RenderCopy(screen_, overlay_.texture, nullptr, nullptr);
    if (axes) {
        DrawStatusLine();
    }
}

void CExplorerWindow::DrawStatusLine()
{
    const int width = statusGround_.Width();
    const int height = statusGround_.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    if (!statusMade_ || status_ != statusShown_ || statusLine_.texture == nullptr) {
        CCanvas strip = statusGround_;
        if (!status_.empty()) {
            const int tick = Points(kTickPoints, density_);
            const CTextLine line = font_->Draw(status_, Points(kLabelPoints, density_));
            strip.Text(line, layout_.status.left + tick, (height - line.height) / 2, kAxisInk);
        }
        Fit(statusLine_, SDL_TEXTUREACCESS_STATIC, width, height, SDL_PIXELFORMAT_ARGB8888);
        sdl_.UpdateTexture(statusLine_.texture, nullptr, strip.Pixels().data(), width * 4);
        sdl_.SetTextureBlendMode(statusLine_.texture, SDL_BLENDMODE_BLEND);
        statusShown_ = status_;
        statusMade_ = true;
    }
    const SDL_Rect area = {0, layout_.status.top, width, height};
    sdl_.RenderCopy(screen_, statusLine_.texture, nullptr, &area);
}

void CExplorerWindow::FollowOrbit()
{
    // A hidden panel asks for nothing, and the loop does not wait for what it asked before.
    if (!panelShown_) {
        orbitPending_ = false;
        orbitSaysComputing_ = false;
        return;
    }
    const CView& view = navigator_.View();
    const int column = PanelColumn();
    if (column >= 0 && (column != orbitColumn_ || view != orbitView_)) {
        if (!orbitPending_) {
            orbitAsked_ = Clock::now();
        }
        orbitWorker_.Request(view, column);
        orbitView_ = view;
        orbitColumn_ = column;
    }
    COrbitSummary summary;
    if (orbitWorker_.Take(summary)) {
        orbit_ = std::move(summary);
        ++orbitSerial_;
        redraw_ = true;
    }
    orbitPending_ = orbitColumn_ >= 0 &&
                    (!orbit_ || orbit_->view != orbitView_ || orbit_->column != orbitColumn_);
    const bool computing = orbitPending_ && Clock::now() - orbitAsked_ >= kOrbitPatience;
    if (computing != orbitSaysComputing_) {
        orbitSaysComputing_ = computing;
        redraw_ = true;
    }
}

int CExplorerWindow::PanelColumn() const
{
    const int pinned = navigator_.PinnedColumn();
    return pinned >= 0 ? pinned : !status_.empty() ? pointerX_ : -1;
}

void CExplorerWindow::UpdateTitle()
{
    std::string rendering;
    if (navigator_.View() != renderer_.View()) {
        rendering = kRendering;
    } else if (!exactShown_) {
        const CRenderer::CProgress progress = renderer_.Progress();
        rendering = RenderingText(progress.done, progress.total, Clock::now() - progress.started);
    }
    // The status line goes to the title as well, where it can be read without the font, and so
    // does the panel's word that its orbit takes long.
    std::string column = status_;
    if (orbitSaysComputing_) {
        column += (column.empty() ? "" : " · ") + std::string(kOrbitComputing);
    }
    const std::string title = WindowTitle(navigator_.View(), rendering, navigator_.AtLimit(),
                                          navigator_.Message(), note_, column);
    if (title != title_) {
        title_ = title;
        sdl_.SetWindowTitle(window_, title_.c_str());
    }
}

void CExplorerWindow::ToggleKeyTable()
{
    if (font_ == nullptr) {
        Say(WindowHelp(), kLongMessage);
    } else {
        keyTableShown_ = !keyTableShown_;
    }
}

void CExplorerWindow::DrawKeyTable()
{
    // The table is drawn in the drawable's pixels, one texel to a pixel, at the window's density.
    // Its lines go into as many columns as the drawable's height asks for.
    int pixels = 0;
    int height = 0;
    int points = 0;
    int pointsHigh = 0;
    sdl_.GetRendererOutputSize(screen_, &pixels, &height);
    sdl_.GetWindowSize(window_, &points, &pointsHigh);
    const double density = points > 0 && pixels > 0 ? static_cast<double>(pixels) / points : 1.0;
    const int inset = static_cast<int>(std::lround(kKeyTableInsetPoints * density));
    if (keyTable_.texture == nullptr || density != keyTableDensity_ || height != keyTableHeight_) {
        const CTextPanel panel = TextPanel(*font_, KeyTableLines(), density, height - 2 * inset);
        // The panel's pixels are 0xAARRGGBB words.
        Fit(keyTable_, SDL_TEXTUREACCESS_STATIC, panel.width, panel.height,
            SDL_PIXELFORMAT_ARGB8888);
        sdl_.UpdateTexture(keyTable_.texture, nullptr, panel.pixels.data(), panel.width * 4);
        keyTableDensity_ = density;
        keyTableHeight_ = height;
    }
    const SDL_Rect area = {inset, inset, keyTable_.width, keyTable_.height};
    sdl_.RenderCopy(screen_, keyTable_.texture, nullptr, &area);
}

void CExplorerWindow::RequestSave()
{
    const CView& view = navigator_.View();
    if (exactShown_ && view == renderer_.View()) {
        pendingSave_.reset();
        Save(view, renderer_.Counts(), renderer_.Periods());
        return;
    }
    // Each S asks for a file of its own, however many are pressed before the picture is done.
    pendingCopies_ = pendingSave_ == view ? pendingCopies_ + 1 : 1;
    pendingSave_ = view;
    Say("the picture is saved when it is finished", kLongMessage);
}

void CExplorerWindow::KeepPendingSave()
{
    if (!pendingSave_ || *pendingSave_ == navigator_.View()) {
        return;
    }
    // The renderer is about to start another view: the picture to save is taken from it when it
    // is finished already, and rendered apart otherwise, after those asked for before it, so that
    // S saves the view it was pressed on whatever the user does next.
    if (*pendingSave_ == renderer_.View() && renderer_.IsFinished()) {
        Save(renderer_.View(), renderer_.Counts(), renderer_.Periods(), pendingCopies_);
    } else {
        if (!saver_) {
            saver_ = std::make_unique<CRenderer>(threads_);
        }
        saves_.push_back({*pendingSave_, pendingCopies_});
        if (saves_.size() == 1) {
            saver_->Start(saves_.front().view);
        }
    }
    pendingSave_.reset();
}

void CExplorerWindow::Save(const CView& view, const std::vector<std::uint32_t>& counts,
                           const std::vector<long>& periods, int copies)
{
    for (int i = 0; i < copies; ++i) {
        SaveOnce(view, counts, periods);
    }
}

void CExplorerWindow::SaveOnce(const CView& view, const std::vector<std::uint32_t>& counts,
                               const std::vector<long>& periods)
{
    // The name is taken by creating the file, so no picture is ever written over another.
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string path = PictureName(view, copy);
        std::string error;
        const EReserved reserved = ReserveNewFile(path, error);
        if (reserved == EReserved::Exists) {
            continue;
        }
        if (reserved == EReserved::Failed) {
            Say("not saved: " + error, kLongMessage);
            return;
        }
        if (!WritePngFile(path, CImage::OfCounts(view, counts, periods), ViewText(view), error)) {
            static_cast<void>(std::remove(path.c_str()));
            Say("not saved: " + error, kLongMessage);
        } else {
            Say("saved " + path, kLongMessage);
        }
        return;
    }
    Say("not saved: no free name for the picture in this folder", kLongMessage);
}

void CExplorerWindow::CopyView()
{
    // FIXME: SDL 2.26 on Wayland offers the selection with the serial of the last key that typed
    // a character or the last button pressed; when the window has had neither, as after wheel
    // turns and arrows alone, the compositor never gets the text.
    if (sdl_.SetClipboardText(ViewText(navigator_.View()).c_str()) != 0) {
        Say("the view could not be copied to the clipboard", kShortMessage);
    } else {
        Say("view copied", kShortMessage);
    }
}

void CExplorerWindow::RequestOrbitCopy()
{
    // The orbit the panel shows: the pinned column's, or the one under the pointer.
    const CView& view = navigator_.View();
    const int column = PanelColumn();
    if (column < 0 || column >= view.width) {
        Say("no column pinned or under the pointer to copy the orbit of", kShortMessage);
        return;
    }
    orbitCopier_.Request(view, column);
    copyingOrbit_ = true;
}

void CExplorerWindow::CopyFinishedOrbit()
{
    COrbitSummary summary;
    if (!copyingOrbit_ || !orbitCopier_.Take(summary)) {
        return;
    }
    copyingOrbit_ = false;
    if (sdl_.SetClipboardText(OrbitCsv(summary).c_str()) != 0) {
        Say("the orbit could not be copied to the clipboard", kShortMessage);
    } else {
        Say("orbit of r = " + summary.rText + " copied", kShortMessage);
    }
}

void CExplorerWindow::PasteView()
{
    // FIXME: SDL2 hands the clipboard over as a C string, so a NUL in it ends the text there and
    // the window reads the part before it; the page, which has the text's length, refuses it.
    char* text = sdl_.GetClipboardText();
    const std::string pasted = text != nullptr ? text : "";
    sdl_.Free(text);
    if (!navigator_.Paste(pasted)) {
        messageEnd_ = Clock::now() + kLongMessage;
    }
}

int CExplorerWindow::IdleTimeout() const
{
    // SDL2 turns SIGINT and SIGTERM into a quit event only when it pumps events: a signal that
    // comes between its last pump and the start of its wait would be noticed only at the next
    // event, which may never come. So the idle loop wakes now and then, which costs no
    // measurable time.
    long long wait = kIdleWake.count();
    if (!navigator_.Message().empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(messageEnd_ -
                                                                                Clock::now());
        wait = std::min(wait, std::max<long long>(left.count(), 0) + 1);
    }
    return static_cast<int>(wait);
}
