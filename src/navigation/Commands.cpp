/*
 * Holds the table of named commands and what is read from it. An entry with an edit computes a new
 * view from the one it is given and changes nothing itself; CNavigator::Command finds the entry by
 * name and shows the result. HelpText looks up the same table for the descriptions that go with a
 * front end's keys.
 */
#include "navigation/Commands.h"

#include <algorithm>

namespace {

// The middle pixel of a view, about which the keys zoom.
CViewEdit ZoomAboutMiddle(const CView& view, int sixteenths)
{
    // Pixels run from 0 to width - 1, so a width of 800 gives column 399, the left one of the two
    // in the middle.
    return ZoomAbout(view, (view.width - 1) / 2, (view.height - 1) / 2, sixteenths,
                     EZoomAxes::Both);
}

}  // namespace

// Built at the first call and constant from then on, so references and pointers into it stay
// valid. The entries with a null edit have no view to compute: CNavigator::Command returns false
// for them, which leaves them to its caller.
const std::vector<CCommand>& Commands()
{
    // The arrows move the picture, as a drag does: left shows what lay to the left.
    static const std::vector<CCommand> commands = {
        {"left", "pan",
         [](const CView& view, const CViewLimit&) { return PanByPixels(view, view.width / kArrowFraction, 0); }},
        {"right", "pan",
         [](const CView& view, const CViewLimit&) {
             // A positive shift moves the picture right and brings in what lay to the left, so
             // this one is negative.
             return PanByPixels(view, -(view.width / kArrowFraction), 0);
         }},
        {"up", "pan",
         [](const CView& view, const CViewLimit&) { return PanByPixels(view, 0, view.height / kArrowFraction); }},
        {"down", "pan",
         [](const CView& view, const CViewLimit&) {
             return PanByPixels(view, 0, -(view.height / kArrowFraction));
         }},
        {"in", "zoom",
         [](const CView& view, const CViewLimit&) { return ZoomAboutMiddle(view, kSixteenthsPerKey); }},
        {"out", "zoom",
         [](const CView& view, const CViewLimit&) { return ZoomAboutMiddle(view, -kSixteenthsPerKey); }},
        {"home", "home", [](const CView& view, const CViewLimit&) { return CViewEdit{Home(view), {}}; }},
        // The edits that keep the ranges keep whether they are at the limit.
        {"style", "style",
         [](const CView& view, const CViewLimit& atLimit) { return CViewEdit{OtherStyle(view), atLimit}; }},
        {"palette", "palette",
         [](const CView& view, const CViewLimit& atLimit) { return CViewEdit{NextPalette(view), atLimit}; }},
        {"fewer-steps", "N",
         [](const CView& view, const CViewLimit& atLimit) {
             return CViewEdit{StepsScaled(view, false), atLimit};
         }},
        {"more-steps", "N",
         [](const CView& view, const CViewLimit& atLimit) {
             return CViewEdit{StepsScaled(view, true), atLimit};
         }},
        {"fewer-states", "M",
         [](const CView& view, const CViewLimit& atLimit) {
             return CViewEdit{StatesScaled(view, false), atLimit};
         }},
        {"more-states", "M",
         [](const CView& view, const CViewLimit& atLimit) {
             return CViewEdit{StatesScaled(view, true), atLimit};
         }},
        {"back", "back", nullptr},
        {"forward", "forward", nullptr},
        {"copy", "view text", nullptr},
        {"paste", "view text", nullptr},
        {"save", "save", nullptr},
        {"help", "help", nullptr},
        {"dismiss", "close", nullptr},
        {"quit", "quit", nullptr},
    };
    return commands;
}

const CCommand* FindCommand(std::string_view name)
{
    // Bound by reference because the pointer returned below points into the table; into a local
    // copy it would dangle.
    const std::vector<CCommand>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [name](const CCommand& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

std::string HelpText(const std::vector<CHelpItem>& items)
{
    // Words and the keys told with them, in the order the items came.
    struct CGroup {
        std::string_view words;
        std::vector<std::string_view> keys;
    };
    std::vector<CGroup> groups;
    for (const CHelpItem& item : items) {
        const CCommand* command = FindCommand(item.command);
        // The item's own words win over the command's description. An item whose name is not in
        // the table therefore needs words of its own, or it is skipped below.
        const std::string_view words =
            !item.words.empty() ? item.words : command != nullptr ? command->description : "";
        if (item.keys.empty() || words.empty()) {
            continue;
        }
        // Only the last group is compared, so items with the same words share a group only when
        // they follow one another; otherwise the words appear again.
        if (groups.empty() || groups.back().words != words) {
            groups.push_back({words, {}});
        }
        std::vector<std::string_view>& keys = groups.back().keys;
        // Commands told by the same keys under the same words list those keys once.
        if (std::find(keys.begin(), keys.end(), item.keys) == keys.end()) {
            keys.push_back(item.keys);
        }
    }
    std::string help;
    for (const CGroup& group : groups) {
        if (!help.empty()) {
            help += " · ";
        }
        for (const std::string_view keys : group.keys) {
            // The space after each keys text also parts the last one from the words: keys A and B
            // for "pan", then C for "zoom", give "A B pan · C zoom".
            help.append(keys).append(" ");
        }
        help.append(group.words);
    }
    return help;
}
