/*
 * Holds the main window's control table and converts dialog units to pixels for the 8-point dialog
 * font. DemoLayout hands out the table as a span over a static array, so a caller may keep that
 * span for the program's whole run. Rows marked DU go through DialogUnitsToPixels. A selection
 * panel's child rows are placed from their group box's corner, so each group row comes before its
 * children. DemoClientRect gets the default client size from kMainWindowUnits by the same
 * conversion.
 */
#include "DemoLayout.h"

namespace trovik::demo {
namespace {

using K = ControlKind;
using T = ControlTab;
// Short names for the rows' units; a row that names no units takes the struct's default, pixels.
constexpr Units DU = Units::DialogUnits;
constexpr Units PX = Units::Pixels;

// Selection panel children are placed in dialog units from their group box's corner.
const ControlRow kRows[] = {
    {1003, K::Band, "", {0, 0, 636, 34}, DU},
    {129, K::Picture, "", {15, 7, 26, 21}, DU},
    {1004,
     K::HeaderText,
     "This is a prototype of your application. It demonstrates how to use main features of "
     "OVPlotara and of OVTrovikPath libraries.",
     {62, 13, 542, 12},
     DU},
    {1005, K::TabBar, "View map|Edit map", {3, 38, 0, 0}, DU},
    {1007, K::Group, "Zoom", {178, 604, 760, 66}},
    {1008, K::Button, "Actual size", {310, 623, 118, 30}},
    {1009, K::Button, "Zoom to fit", {436, 623, 118, 30}},
    {1010, K::Button, "Zoom in", {562, 623, 118, 30}},
    {1011, K::Button, "Zoom out", {688, 623, 118, 30}},
    {1012, K::Group, "Visible", {178, 674, 760, 53}},
    {1014, K::CheckBox, "Nodes", {194, 693, 57, 17}},
    {1015, K::CheckBox, "Edges", {266, 693, 57, 17}},
    {1016, K::CheckBox, "Marks", {338, 693, 57, 17}},
    {1017, K::CheckBox, "Weight", {430, 693, 57, 17}},
    {1018, K::CheckBox, "Shadow", {538, 693, 57, 17}},
    {1019, K::CheckBox, "Status bar", {629, 693, 68, 17}},
    {1020, K::Label, "Minimap window", {723, 694, 90, 13}},
    {1021, K::DropList, "Visible|Reduce|Invisible", {814, 691, 116, 21}},
    {1022, K::HintLine, "", {22, 737, 920, 20}},
    {1013, K::Button, "Close", {571, 470, 54, 19}, DU},
    {1023, K::Group, "Map", {18, 91, 142, 221}, PX, T::ViewMap},
    {1024, K::Label, "Stock map", {30, 108, 60, 13}, PX, T::ViewMap},
    {1025,
     K::DropList,
     "Sample 1|Sample 2|Sample 3|Metropolitan",
     {30, 128, 118, 21},
     PX,
     T::ViewMap},
    {1026, K::Button, "New...", {30, 159, 118, 30}, PX, T::ViewMap},
    {1027, K::Button, "Open...", {30, 195, 118, 30}, PX, T::ViewMap},
    {1028, K::Button, "Save...", {30, 230, 118, 30}, PX, T::ViewMap},
    {1029, K::Button, "Options...", {30, 266, 118, 30}, PX, T::ViewMap},
    {1030, K::Group, "Select node", {18, 318, 142, 56}, PX, T::ViewMap},
    {1031, K::DropList, "View|Start|Visit|Finish", {30, 340, 118, 21}, PX, T::ViewMap},
    {1032, K::Group, "Solution", {18, 378, 142, 292}, PX, T::ViewMap},
    {1033, K::Button, "Path Start -> Finish", {30, 400, 118, 30}, PX, T::ViewMap},
    {1034, K::Button, "Path Start -> Start", {30, 436, 118, 30}, PX, T::ViewMap},
    {1035, K::Button, "Skeleton", {30, 472, 118, 30}, PX, T::ViewMap},
    {1036, K::ListBox, "", {30, 508, 118, 116}, PX, T::ViewMap},
    {1037, K::Button, "Reset", {30, 630, 118, 30}, PX, T::ViewMap},
    {1038, K::Button, "Break", {30, 696, 118, 30}, PX, T::Hidden},
    {1040, K::Group, "Map name", {18, 91, 142, 54}, PX, T::EditMap},
    {1039, K::Edit, "", {30, 112, 118, 20}, PX, T::EditMap},
    {1041, K::Group, "Edit mode", {18, 151, 142, 56}, PX, T::EditMap},
    {1042,
     K::DropList,
     "View|Add and Edit node|Remove node|Add and Edit edge|Remove edge|Add and Edit mark|"
     "Remove mark",
     {24, 173, 130, 21},  // wider than measured, so that "Add and Edit edge" shows whole
     PX,
     T::EditMap},
    {1044, K::Group, "Selected node", {18, 213, 142, 200}, PX, T::Panel},
    {1045, K::Label, "X:", {10, 16, 26, 8}, DU, T::Panel, 1044},
    {1046, K::Edit, "", {39, 15, 45, 12}, DU, T::Panel, 1044},
    {1047, K::Label, "Y:", {10, 33, 26, 8}, DU, T::Panel, 1044},
    {1048, K::Edit, "", {39, 32, 45, 12}, DU, T::Panel, 1044},
    {1049, K::Label, "Name:", {10, 50, 26, 8}, DU, T::Panel, 1044},
    {1050, K::Edit, "", {39, 49, 45, 12}, DU, T::Panel, 1044},
    {1051, K::Label, "Type:", {11, 69, 26, 8}, DU, T::Panel, 1044},
    {1052, K::DropList, "Square|Simple", {39, 67, 45, 12}, DU, T::Panel, 1044},
    {1053, K::Button, "Apply", {11, 89, 73, 16}, DU, T::Panel, 1044},
    {1054, K::Group, "Selected mark", {18, 213, 142, 200}, PX, T::Panel},
    {1055, K::Label, "X:", {10, 16, 26, 8}, DU, T::Panel, 1054},
    {1056, K::Edit, "", {38, 14, 45, 12}, DU, T::Panel, 1054},
    {1057, K::Label, "Y:", {10, 33, 26, 8}, DU, T::Panel, 1054},
    {1058, K::Edit, "", {38, 32, 45, 12}, DU, T::Panel, 1054},
    {1059, K::Label, "Name:", {10, 50, 26, 8}, DU, T::Panel, 1054},
    {1060, K::Edit, "", {38, 49, 45, 12}, DU, T::Panel, 1054},
    {1061, K::Swatch, "", {10, 67, 17, 14}, DU, T::Panel, 1054},
    {1063, K::Button, "...", {38, 67, 17, 14}, DU, T::Panel, 1054},
    {1062, K::Button, "Apply", {10, 89, 73, 16}, DU, T::Panel, 1054},
    {1064, K::Group, "Selected edge", {18, 213, 142, 200}, PX, T::Panel},
    {1065, K::Label, "Weight", {12, 14, 40, 8}, DU, T::Panel, 1064},
    {1066, K::Edit, "", {12, 28, 45, 12}, DU, T::Panel, 1064},
    {1070, K::Label, "Type", {12, 46, 40, 8}, DU, T::Panel, 1064},
    // Wider than measured, so that two node names and their join show in this system's font.
    {1068, K::DropList, "", {6, 59, 84, 12}, DU, T::Panel, 1064},
    {1069, K::CheckBox, "Key edge", {12, 81, 50, 9}, DU, T::Panel, 1064},
    {1067, K::Button, "Apply", {11, 96, 73, 16}, DU, T::Panel, 1064},
    {1071, K::Group, "Actions", {18, 419, 142, 138}, PX, T::EditMap},
    {1072, K::Button, "Undo", {30, 440, 118, 30}, PX, T::EditMap},
    {1073, K::Button, "Redo", {30, 476, 118, 30}, PX, T::EditMap},
    {1074, K::Button, "Reset all change", {30, 512, 118, 30}, PX, T::EditMap},
    // Under Actions: new edges weigh in proportion to their drawn length.
    {1090, K::CheckBox, "Weights from\ndrawn length", {24, 566, 130, 30}, PX, T::EditMap},
};

// Adds half the divisor before the integer division, so a fraction of a half or more rounds up.
// For example, 1 unit across is (6 + 2) / 4 = 2 pixels. The band's 34 units down are (442 + 4) / 8
// = 55 pixels.
int32_t Scale(int32_t units, int32_t pixels, int32_t per) {
    return (units * pixels + per / 2) / per;  // units are never negative here
}

}  // namespace

// The span covers the whole static table in row order. Rows that share a place overlap and rely on
// their tab to show one at a time; the three selection panel groups all sit at 18, 213.
std::span<const ControlRow> DemoLayout() {
    return kRows;
}

// The rectangle starts at the origin. 638 by 496 units become (3828 + 2) / 4 = 957 by (6448 + 4) /
// 8 = 806 pixels, and that width is also kSmallestClientSize's width.
QRect DemoClientRect() {
    return DialogUnitsToPixels(QRect(QPoint(0, 0), kMainWindowUnits));
}

// x and width scale at 6 per 4, y and height at 13 per 8. Position and size are rounded
// separately, so a right edge can differ by a pixel from scaling the edge itself.
QRect DialogUnitsToPixels(const QRect& units) {
    return {Scale(units.x(), 6, 4), Scale(units.y(), 13, 8), Scale(units.width(), 6, 4),
            Scale(units.height(), 13, 8)};
}

}  // namespace trovik::demo
