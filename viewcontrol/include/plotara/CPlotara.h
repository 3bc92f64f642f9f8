#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "plotara/Export.h"
#include "plotara/IPlotara.h"
#include "plotara/IPlotaraMembers.h"

namespace trovik::mapdata {
struct CMapScene;
}

namespace trovik::plotara {

class PlotaraView;

// The graph view widget: a map picture with nodes, edges and marks drawn over it at any zoom,
// node statuses for route questions, a highlighted route or skeleton, a minimap, a status bar
// and a wait panel. Its members are IPlotara's. The widget is a window for a view object that
// holds all of the state: it hands the view the window's size and pointer and shows the
// frames the view paints off-screen, at most one for each member call or mouse step.
class PLOTARA_API CPlotara : public QWidget, public IPlotara {
    Q_OBJECT

public:
    explicit CPlotara(QWidget* parent = nullptr);
    ~CPlotara() override;

    // IPlotara, every member handed to the view; IPlotara.h says what each does. LoadImage and
    // LoadImageFromArray take pictures up to kMaxPictureSide pixels a side.
    TROVIK_IPLOTARA_MEMBERS(TROVIK_OVERRIDE_METHOD, TROVIK_OVERRIDE_PROPERTY,
                            TROVIK_OVERRIDE_READONLY, TROVIK_OVERRIDE_LOCAL)
    static constexpr int32_t kMaxPictureSide = 16384;

    // Paints the whole frame and shows it; nothing inside an update bracket.
    void Redraw();
    // Rebuilds the minimap's picture of the map; nothing inside an update bracket.
    void RefreshMiniMap();

    using PictureFormat = plotara::PictureFormat;
    // What SaveAsJPG, SaveAsBMP and SaveAsPNG do, and when the file is not written, why not.
    bool SavePicture(const std::u16string& fileName, PictureFormat format,
                     QString* whyNot = nullptr);

    // Read-only views of the widget's state, for hosts and tests.
    const mapdata::CMapScene& scene() const;
    // The last painted frame, of the widget's size in logical pixels at the screen's device
    // pixel ratio; null before the first resize.
    const QImage& backBuffer() const;
    QString statusBarText() const;
    // Steps the undo history holds.
    size_t undoCount() const;
    bool waitTimerRunning() const;
    // Frames painted since the widget was made.
    uint64_t framesPainted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The left button and the pointer; other buttons, the wheel and the keyboard do nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::unique_ptr<PlotaraView> view_;
};

}  // namespace trovik::plotara
