/*
 * Lets the main window resize. The constructor moves the left column's controls into a scroll
 * area. It also records the map and the anchored controls with their default geometry and an
 * anchor rule. Apply recomputes every place from those defaults, adding the difference between the
 * client size and DemoClientRect. Because of this, repeated resizes never accumulate drift.
 */
#include "WindowLayout.h"

#include <QScrollArea>

#include "DemoDialog.h"
#include "DemoLayout.h"

namespace trovik::demo {
namespace {

// The left column runs from under the tab control to above the hint line.
constexpr int32_t kColumnTop = 85;
constexpr int32_t kColumnBottom = 733;
constexpr int32_t kColumnRight = 178;  // where the map begins

// Dialog-unit rows are converted to pixels first. A top-level row other than the hint line belongs
// in the column when its top is at 85 or below and its right edge is left of 178.
bool InLeftColumn(const ControlRow& row) {
    const QRect place =
        row.units == Units::DialogUnits ? DialogUnitsToPixels(row.place) : row.place;
    return row.parent == 0 && row.id != kHintLine && place.top() >= kColumnTop &&
           place.right() < kColumnRight;
}

}  // namespace

// The column is 178 wide and 733 - 85 = 648 high at the default size.
WindowLayout::WindowLayout(DemoDialog& window, QWidget& mapHost)
    : column_(new QScrollArea(&window)),
      columnPlace_(0, kColumnTop, kColumnRight, kColumnBottom - kColumnTop) {
    column_->setObjectName(QStringLiteral("leftColumn"));
    column_->setFrameShape(QFrame::NoFrame);
    column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->setGeometry(columnPlace_);
    auto* content = new QWidget;
    content->resize(columnPlace_.size());
    for (const ControlRow& row : DemoLayout()) {
        if (InLeftColumn(row)) {
            QWidget* widget = window.Control(row.id);
            const QRect place = widget->geometry();
            // After reparenting, the control is shifted up by kColumnTop so it stays at the same
            // window spot: a control at y 100 sits at y 15 inside an area that starts at 85.
            widget->setParent(content);
            widget->setGeometry(place.translated(0, -kColumnTop));
        }
    }
    column_->setWidget(content);  // shows the content, and with it the controls
    column_->lower();             // under the header and the tab control

    const struct {
        int32_t id;
        Anchor anchor;
    } anchored[] = {
        {kHeaderBand, Anchor::GrowRight},  {1007, Anchor::DownGrowRight},
        {kActualSize, Anchor::Down},       {kZoomToFit, Anchor::Down},
        {kZoomIn, Anchor::Down},           {kZoomOut, Anchor::Down},
        {1012, Anchor::DownGrowRight},     {kNodesBox, Anchor::Down},
        {kEdgesBox, Anchor::Down},         {kMarksBox, Anchor::Down},
        {kWeightBox, Anchor::Down},        {kShadowBox, Anchor::Down},
        {kStatusBarBox, Anchor::Down},     {1020, Anchor::Down},
        {kMiniMapList, Anchor::Down},      {kHintLine, Anchor::DownGrowRight},
        {kCloseButton, Anchor::DownRight},
    };
    // The map grows in both directions; the ids in `anchored` must each name an existing control.
    placed_.push_back({&mapHost, mapHost.geometry(), Anchor::GrowBoth});
    for (const auto& a : anchored) {
        QWidget* widget = window.Control(a.id);
        placed_.push_back({widget, widget->geometry(), a.anchor});
    }
}

// Offsets are taken from the defaults: a client 100 px taller moves Down rows 100 px down and
// makes the map and the column 100 px higher.
void WindowLayout::Apply(QSize client) {
    const QSize base = DemoClientRect().size();
    const int32_t dw = client.width() - base.width();
    const int32_t dh = client.height() - base.height();
    for (const Placed& p : placed_) {
        QRect place = p.place;
        switch (p.anchor) {
            case Anchor::GrowRight:
                place.setWidth(place.width() + dw);
                break;
            case Anchor::GrowBoth:
                place.setSize(place.size() + QSize(dw, dh));
                break;
            case Anchor::Down:
                place.translate(0, dh);
                break;
            case Anchor::DownGrowRight:
                place.translate(0, dh);
                place.setWidth(place.width() + dw);
                break;
            case Anchor::DownRight:
                place.translate(dw, dh);
                break;
        }
        p.widget->setGeometry(place);
    }
    QRect column = columnPlace_;
    // When the client is smaller than the default, the column shrinks with it, and it is clamped
    // at 0 so the height never goes negative.
    column.setHeight(std::max(column.height() + dh, 0));
    column_->setGeometry(column);
}

}  // namespace trovik::demo
