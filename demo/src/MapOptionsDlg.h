#pragma once

// The Options dialog: fonts, sizes, colours and edge quality of the map, and the engine's
// heuristic level, each change tried at once on a preview control of its own that draws a
// fixed sample graph. The main control and the engine change only when the person leaves with
// Ok, and then the main window sends every setting, changed or not.

#include <cstdint>
#include <functional>

#include "DemoDialog.h"
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

namespace trovik::demo {

class IUserPrompts;

// Numeric ids of the dialog's controls.
enum MapOptionsId : int32_t {
    kEdgeFontList = 1083,
    kNodeFontList = 1084,
    kNodeFontSizeList = 1085,
    kEdgeFontSizeList = 1086,
    kNodeBoldBox = 1087,
    kNodeItalicBox = 1088,
    kEdgeBoldBox = 1089,
    kNodeColorSwatch = 1090,
    kNodeColorButton = 1091,
    kEdgeItalicBox = 1092,
    kEdgeColorSwatch = 1093,
    kEdgeColorButton = 1094,
    kNodeSizeList = 1096,
    kMarkSizeList = 1097,
    kEdgeWidthList = 1098,
    kQualityList = 1099,
    kLevelBar = 1101,
    kGraphColorSwatch = 1102,
    kGraphColorButton = 1103,
    kLevelLabel = 1104,
    kAlgorithmGroup = 1105,
    kBackColorSwatch = 1106,
    kBackColorButton = 1107,
    kOptionsOk = 1077,
    kOptionsCancel = 1081,
};

// Every setting the dialog offers. Sizes outside a list's range are kept as they are unless
// the person picks an entry of that list.
struct MapOptions {
    plotara::OleColor nodeFontColor = 0;
    plotara::OleColor edgeFontColor = 0;
    plotara::OleColor graphColor = 0;
    plotara::OleColor backColor = 0;
    bool nodeBold = false;
    bool nodeItalic = false;
    bool edgeBold = false;
    bool edgeItalic = false;
    int32_t nodeFontIndex = 0;  // positions in the control's font list
    int32_t edgeFontIndex = 0;
    int32_t nodeFontSize = 10;  // points, 10 ... 24
    int32_t edgeFontSize = 10;
    int32_t nodeSize = 2;        // nodeFigureSize, 2 ... 12
    int32_t markSize = 18;       // markFigureSize, 18 ... 24
    int32_t edgeWidth = 1;       // 1 ... 7
    int32_t edgeQuality = 0;     // edgeRenderQuality, 0 low or 1 high
    int32_t heuristicLevel = 0;  // the engine's, 0 ... 9
};

// The settings as the control and the engine hold them now.
MapOptions ReadMapOptions(const plotara::IPlotara& control, const ITrovik& engine);

// Colours, fonts (never underlined), sizes, edge width and quality, in that order; the
// caller brackets them in one update batch.
void SendMapLook(const MapOptions& options, plotara::IPlotara& control);

class CMapOptions final : public DemoDialog {
    Q_OBJECT

public:
    // Creates the preview through `createControl` and draws the sample graph with `options`.
    // Raises StartupError when the preview cannot be created.
    CMapOptions(const MapOptions& options,
                const std::function<plotara::IPlotara*(QWidget* host)>& createControl,
                IUserPrompts& prompts, QWidget* parent);

    // The settings as the person left them; what Ok hands back.
    const MapOptions& options() const { return m_options; }
    plotara::IPlotara& preview() { return *m_preview; }

private:
    void CreatePreview(const std::function<plotara::IPlotara*(QWidget* host)>& createControl);
    void DrawSampleGraph();
    void FillLists();
    void ConnectControls();
    void OnChoice(int32_t id, std::function<void(int32_t position)> change);
    void OnColorButton(int32_t button, int32_t swatch, plotara::OleColor MapOptions::*color,
                       void (plotara::IPlotara::*send)(plotara::OleColor));
    void SendNodeFont();
    void SendEdgeFont();
    void StoreBoundValues();
    void ShowBoundValues();
    void ShowLevel();
    void Ok();

    MapOptions m_options;
    IUserPrompts& m_prompts;
    QWidget* m_previewHost = nullptr;        // owns the preview's widget
    plotara::IPlotara* m_preview = nullptr;  // lives as long as m_previewHost
};

}  // namespace trovik::demo
