#pragma once

// How the main window's controls follow its client size. At the default size every control
// keeps its place from the control table. Larger, the map grows right and down, the rows under
// it (Zoom, Visible, the hint line) move down with the bottom edge and widen with the map, Close
// keeps to the bottom right corner and the header band widens. Lower than the default, the map
// shrinks the same way and the left column (both tabs' groups and Break) scrolls.

#include <vector>

#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace trovik::demo {

class DemoDialog;

class WindowLayout {
public:
    // Takes the places the controls and `mapHost` have now as the default ones; moves the left
    // column's controls into a scroll area that shows them where they were.
    WindowLayout(DemoDialog& window, QWidget& mapHost);

    // Lays the controls out for a client area of `client`.
    void Apply(QSize client);

    // The scroll area of the left column.
    QScrollArea& leftColumn() const { return *column_; }

private:
    enum class Anchor {
        GrowRight,      // the header band
        GrowBoth,       // the map
        Down,           // buttons and boxes of the rows under the map
        DownGrowRight,  // the rows' group boxes and the hint line
        DownRight,      // Close
    };
    struct Placed {
        QWidget* widget;
        QRect place;  // at the default client size
        Anchor anchor;
    };

    std::vector<Placed> placed_;
    QScrollArea* column_;
    QRect columnPlace_;  // the scroll area's place at the default size
};

}  // namespace trovik::demo
