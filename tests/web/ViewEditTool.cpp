// The host's side of the explorer page's gesture tests: the view the desktop window would show
// after the same edits, from ViewEdits' functions on the host, for the page's fragment to equal.
//
// usage: vantrel_view_edit TEXT WIDTH HEIGHT EDIT...
//   EDIT is  zoom COLUMN ROW SIXTEENTHS   (ZoomAbout, both ranges)
//            pan RIGHT DOWN               (PanByPixels)
//            box COLUMN0 ROW0 COLUMN1 ROW1 (ZoomToBox)
//            NAME                         (the edit of the command of that name, as the keys
//                                          give it: home, style, more-steps, left, in, …)
// Prints the view text after the edits, in order, or a one-line error and exits with status 2.
#include "navigation/Commands.h"
#include "view/ViewEdits.h"
#include "view/ViewText.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool ReadInt(const char* text, int& value)
{
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || read < -1000000 || read > 1000000) {
        return false;
    }
    value = static_cast<int>(read);
    return true;
}

int Refuse(const std::string& why)
{
    std::cerr << "vantrel_view_edit: " << why << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 0;
    int height = 0;
    if (argc < 4 || !ReadInt(argv[2], width) || !ReadInt(argv[3], height) || width < 1 ||
        height < 1) {
        return Refuse("usage: vantrel_view_edit TEXT WIDTH HEIGHT EDIT...");
    }
    CView view;
    std::string error;
    if (!ParseViewText(argv[1], width, height, view, error)) {
        return Refuse(error);
    }
    for (int i = 4; i < argc;) {
        const std::string edit = argv[i];
        // The keys' commands, which take no pixel, by their names in the window's and the
        // page's one table.
        if (const CCommand* command = FindCommand(edit); command != nullptr && command->edit) {
            view = command->edit(view, {}).view;
            ++i;
            continue;
        }
        const int count = edit == "zoom" ? 3 : edit == "pan" ? 2 : edit == "box" ? 4 : -1;
        if (count < 0 || i + count >= argc) {
            return Refuse("not an edit with its numbers: " + edit);
        }
        std::vector<int> numbers(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            if (!ReadInt(argv[i + 1 + k], numbers[static_cast<std::size_t>(k)])) {
                return Refuse(std::string("not a whole number: ") + argv[i + 1 + k]);
            }
        }
        if (edit == "zoom") {
            view = ZoomAbout(view, numbers[0], numbers[1], numbers[2], EZoomAxes::Both).view;
        } else if (edit == "pan") {
            view = PanByPixels(view, numbers[0], numbers[1]).view;
        } else {
            view = ZoomToBox(view, numbers[0], numbers[1], numbers[2], numbers[3]).view;
        }
        i += 1 + count;
    }
    std::cout << ViewText(view) << "\n";
    return 0;
}
