// The functions the explorer's page calls in its wasm module, one for each thing its script asks
// of the session: C names and plain types, so that the script needs no binding generator. A text
// returned stays valid until the next call that returns one.

#include "engine/OrbitCsv.h"
#include "navigation/PointerStatus.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "page/CPageSession.h"
#include "page/PageKeys.h"
#include "picture/CPalette.h"
#include "view/AxisTicks.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

namespace {

// The page's one session; the script starts it once the module has loaded.
std::unique_ptr<CPageSession> gSession;
std::string gText;

const char* Text(const std::string& text)
{
    gText = text;
    return gText.c_str();
}

EZoomAxes Axes(int axes)
{
    return axes == 1 ? EZoomAxes::ParameterOnly : axes == 2 ? EZoomAxes::StateOnly : EZoomAxes::Both;
}

// An axis's ticks as lines: the offset label first (an empty line where there is none), then
// each tick's pixel, a space and its label, in increasing order of value.
std::string TicksText(const CAxisTicks& axis)
{
    std::string text = axis.offset + "\n";
    for (const CAxisTick& tick : axis.ticks) {
        text += std::to_string(tick.pixel) + " " + tick.label + "\n";
    }
    return text;
}

}  // namespace

extern "C" {

// Starts the session at the canvas's size; threads says whether the module may start workers,
// one for each processor, or must compute on the page's thread. Returns the threads that compute.
EMSCRIPTEN_KEEPALIVE int vantrel_page_start(int width, int height, int threads)
{
    gSession = std::make_unique<CPageSession>(width, height,
                                              threads != 0 ? CRenderer::MachineThreads() : 0);
    return gSession->Threads();
}

// A link's view text and a pasted one come with their length in bytes, so that a NUL in them is
// seen, and refused, rather than ending the text early.
EMSCRIPTEN_KEEPALIVE int vantrel_page_open(const char* text, int length)
{
    return gSession->Navigator().OpenText(std::string(text, static_cast<std::size_t>(length))) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_paste(const char* text, int length)
{
    return gSession->Navigator().Paste(std::string(text, static_cast<std::size_t>(length))) ? 1 : 0;
}

// The palettes' names, each followed by a space, for the page's menu.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_palettes()
{
    std::string names;
    for (const std::string_view name : CPalette::Names()) {
        names.append(name).append(" ");
    }
    return Text(names);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_resize(int width, int height)
{
    gSession->Navigator().Resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_wheel(int column, int row, double notches, int axes)
{
    gSession->Navigator().Wheel(column, row, notches, Axes(axes));
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_press(int column, int row, int box)
{
    gSession->Navigator().Press(column, row, box != 0);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_move(int column, int row)
{
    gSession->Navigator().Move(column, row);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_point(int column, int row)
{
    gSession->PointAt(column, row);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_release(int column, int row)
{
    gSession->Navigator().Release(column, row);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_pinch_start(int column, int row, double distance)
{
    gSession->Navigator().StartPinch(column, row, distance);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_pinch_move(int column, int row, double distance)
{
    gSession->Navigator().MovePinch(column, row, distance);
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_end_gesture()
{
    gSession->Navigator().EndGesture();
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_command(const char* name)
{
    return gSession->Navigator().Command(name) ? 1 : 0;
}

// A key pressed on the canvas: the name of its command, whose edit of the view is made here, and
// the page makes the others; an empty name for a key that is the browser's.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_key(const char* key, int control, int alt)
{
    const std::string_view command = PageKeyCommand(key, control != 0, alt != 0);
    if (!command.empty()) {
        gSession->Navigator().Command(command);
    }
    return Text(std::string(command));
}

// The page's help line, from its keys.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_help()
{
    return Text(PageHelp());
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_set_field(const char* name, const char* value)
{
    return gSession->Navigator().SetField(name, value) ? 1 : 0;
}

// A message of the page's own, such as the name of a saved picture, shown until an action
// succeeds; an empty one ends the message shown.
EMSCRIPTEN_KEEPALIVE void vantrel_page_say(const char* message)
{
    gSession->Navigator().Say(message);
}

// One frame: bit 0 says the render restarted, bit 1 that the picture changed, bit 2 that it is
// finished, bit 3 that a picture to save is computed between frames, bit 4 that it is finished,
// bit 5 that the orbit asked for last is finished, bit 6 that an orbit is computed between frames.
EMSCRIPTEN_KEEPALIVE int vantrel_page_frame(double budgetMs)
{
    const CPageSession::CFrame frame = gSession->Frame(budgetMs);
    return (frame.restarted ? 1 : 0) | (frame.changed ? 2 : 0) | (gSession->IsFinished() ? 4 : 0) |
           (frame.saving ? 8 : 0) | (frame.saved ? 16 : 0) | (frame.orbit ? 32 : 0) |
           (frame.orbitComputing ? 64 : 0);
}

// Asks for the orbit of the shown view's column, computed between frames; 0 for a column outside
// the view, which asks for nothing.
EMSCRIPTEN_KEEPALIVE int vantrel_page_request_orbit(int column)
{
    return gSession->RequestOrbit(column) ? 1 : 0;
}

// The orbit a frame said is finished: its column, its text as vantrel-explore --orbit prints it
// (the page's copy and its CSV file), the panel's lines, one a line, and its first steps, plotted
// states and cycle's states, each the shortest decimal that reads back as it, one a line.
EMSCRIPTEN_KEEPALIVE int vantrel_page_orbit_column()
{
    return gSession->Orbit().column;
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_orbit_csv()
{
    return Text(OrbitCsv(gSession->Orbit()));
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_orbit_lines()
{
    std::string lines;
    for (const std::string& line : gSession->Orbit().lines) {
        lines += line + "\n";
    }
    return Text(lines);
}

// Which is 0 for the first steps, 1 for the plotted states and 2 for the cycle's states.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_orbit_states(int which)
{
    const COrbitSummary& orbit = gSession->Orbit();
    const std::vector<Extended>& states =
        which == 0 ? orbit.firstSteps : which == 1 ? orbit.plotted : orbit.cycleStates;
    std::string text;
    for (const Extended& x : states) {
        text += WriteExtendedDecimal(PartsOf(x)) + "\n";
    }
    return Text(text);
}

// S before the picture of the view shown is finished: that view is saved once it is.
EMSCRIPTEN_KEEPALIVE void vantrel_page_request_save()
{
    gSession->RequestSave();
}

// The picture to save, once a frame says it is finished: its RGBA pixels, size, file name and
// view text; take_saved says the page has it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vantrel_page_saved_pixels()
{
    return gSession->SavedPixels().data();
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_saved_width()
{
    return gSession->SavedView().width;
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_saved_height()
{
    return gSession->SavedView().height;
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_saved_name()
{
    return Text(PictureName(gSession->SavedView()));
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_saved_text()
{
    return Text(ViewText(gSession->SavedView()));
}

EMSCRIPTEN_KEEPALIVE void vantrel_page_take_saved()
{
    gSession->TakeSaved();
}

// Computes between frames, the render without threads and a picture to save; 1 while columns of
// either are left.
EMSCRIPTEN_KEEPALIVE int vantrel_page_compute(double budgetMs)
{
    return gSession->Compute(budgetMs) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_finished()
{
    return gSession->IsFinished() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vantrel_page_pixels()
{
    return gSession->Pixels().data();
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_width()
{
    return gSession->Width();
}

EMSCRIPTEN_KEEPALIVE int vantrel_page_height()
{
    return gSession->Height();
}

// The preview's area, one of left, top, width and height by index.
EMSCRIPTEN_KEEPALIVE double vantrel_page_preview(int index)
{
    const std::vector<double> area = gSession->PreviewArea();
    return index >= 0 && index < static_cast<int>(area.size()) ? area[static_cast<std::size_t>(index)]
                                                               : 0;
}

// The ticks of the view shown, along r (axis 0, pixel columns) or x (axis 1, pixel rows), as
// TicksText writes them.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_ticks(int axis)
{
    const CView& view = gSession->Navigator().View();
    return Text(TicksText(axis == 0 ? ParameterTicks(view) : StateTicks(view)));
}

// What the status line says of the picture's pixel under the pointer, with its column's period
// once the picture is finished.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_pointer_status(int column, int row)
{
    return Text(PointerStatus(gSession->Navigator().View(), column, row,
                              gSession->ColumnPeriod(column)));
}

// The column a click, a tap or the pin's keys pinned, or -1 while none is.
EMSCRIPTEN_KEEPALIVE int vantrel_page_pinned()
{
    return gSession->Navigator().PinnedColumn();
}

// A file name for the orbit's CSV that says its r.
EMSCRIPTEN_KEEPALIVE const char* vantrel_page_orbit_file_name()
{
    return Text("vantrel-orbit-r" + gSession->Orbit().rText + ".csv");
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_view_text()
{
    return Text(gSession->ViewText());
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_readout()
{
    return Text(gSession->Readout());
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_title()
{
    return Text(gSession->Title());
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_picture_name()
{
    return Text(gSession->PictureName());
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_page_note()
{
    return Text(gSession->Navigator().Message());
}

// 0 for no change to the history, 1 for a new entry, 2 to replace the current one.
EMSCRIPTEN_KEEPALIVE int vantrel_page_take_history()
{
    switch (gSession->Navigator().TakeHistory()) {
    case CNavigator::EHistory::Push:
        return 1;
    case CNavigator::EHistory::Replace:
        return 2;
    case CNavigator::EHistory::None:
        break;
    }
    return 0;
}

}  // extern "C"
