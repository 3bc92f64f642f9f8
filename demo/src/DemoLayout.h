#pragma once

// The main window's controls as one table: id, kind, caption or list entries, place and the tab
// that shows them. Places are client pixels, or dialog units of the window's 8-point font
// where the row says so. The dialogs lay themselves out from tables of the same rows.

#include <cstdint>
#include <span>
#include <vector>

#include <QRect>
#include <QSize>

namespace trovik::demo {

// Numeric ids of the controls that handlers address; the table holds every control.
enum ControlId : int32_t {
    kHeaderBand = 1003,
    kHeaderText = 1004,
    kTabs = 1005,
    kActualSize = 1008,
    kZoomToFit = 1009,
    kZoomIn = 1010,
    kZoomOut = 1011,
    kCloseButton = 1013,
    kNodesBox = 1014,
    kEdgesBox = 1015,
    kMarksBox = 1016,
    kWeightBox = 1017,
    kShadowBox = 1018,
    kStatusBarBox = 1019,
    kMiniMapList = 1021,
    kHintLine = 1022,
    kMapGroup = 1023,
    kStockMapList = 1025,
    kNewButton = 1026,
    kOpenButton = 1027,
    kSaveButton = 1028,
    kOptionsButton = 1029,
    kSelectNodeList = 1031,
    kPathStartFinish = 1033,
    kPathStartStart = 1034,
    kSkeletonButton = 1035,
    kResultList = 1036,
    kResetButton = 1037,
    kBreakButton = 1038,
    kMapNameEdit = 1039,
    kEditModeList = 1042,
    kNodePanel = 1044,
    kMarkPanel = 1054,
    kEdgePanel = 1064,
    kUndoButton = 1072,
    kRedoButton = 1073,
    kResetAllButton = 1074,
    kWeightsFromLengthBox = 1090,  // beyond the dialogs' ids, which run to 1079
    kNodeXEdit = 1046,
    kNodeYEdit = 1048,
    kNodeNameEdit = 1050,
    kNodeTypeList = 1052,
    kNodeApply = 1053,
    kMarkXEdit = 1056,
    kMarkYEdit = 1058,
    kMarkNameEdit = 1060,
    kMarkSwatch = 1061,
    kMarkApply = 1062,
    kMarkColorButton = 1063,
    kEdgeWeightEdit = 1066,
    kEdgeApply = 1067,
    kEdgeTypeList = 1068,
    kKeyEdgeBox = 1069,
    kApplicationBitmap = 129,
};

// The View map tab's route controls, everything there but Break.
inline constexpr int32_t kFirstRouteControl = kMapGroup;
inline constexpr int32_t kLastRouteControl = kResetButton;

enum class ControlKind {
    Band,        // white filled rectangle
    Picture,     // the application bitmap
    HeaderText,  // dark blue on white
    TabBar,
    Group,
    Button,
    CheckBox,
    Label,
    DropList,
    HintLine,  // read-only edit
    Edit,
    ListBox,
    Swatch,    // colour swatch
    TrackBar,  // horizontal slider with a tick per step
};

enum class ControlTab {
    Both,
    ViewMap,
    EditMap,
    Hidden,  // Break: shown only during an asynchronous run
    Panel,   // selection panels: shown on the Edit map tab when something is selected
};

enum class Units { Pixels, DialogUnits };

// A row of a dialog's table that no handler addresses.
inline constexpr int32_t kNoId = -1;

struct ControlRow {
    int32_t id;
    ControlKind kind;
    const char* caption;  // caption, or list entries joined by '|'
    QRect place;          // relative to the parent group where `parent` is set
    Units units = Units::Pixels;
    ControlTab tab = ControlTab::Both;
    int32_t parent = 0;  // a selection panel's group box, else 0
};

// Every control of the main window, parents before their children.
std::span<const ControlRow> DemoLayout();

// The main window's client area in dialog units, and in pixels: its default size.
inline constexpr QSize kMainWindowUnits{638, 496};
QRect DemoClientRect();
// The smallest client size the main window can be given: every control still inside, with
// room for a window frame on a 1280 x 720 screen.
inline constexpr QSize kSmallestClientSize{957, 600};

// Dialog units to pixels for the 8-point dialog font at 96 dpi: 6 pixels across per 4 units,
// 13 pixels down per 8 units, rounded to the nearest pixel as integer scaling does.
QRect DialogUnitsToPixels(const QRect& units);

}  // namespace trovik::demo
