#pragma once

// What the application's three dialogs share: a fixed client area measured in dialog units of
// the 8-point dialog font, children built from a table of controls and found by their numeric
// ids, and an Enter key that presses no button (Escape and the close box still cancel).

#include <cstdint>
#include <span>

#include <QDialog>

#include "DemoLayout.h"

namespace trovik::demo {

class DemoDialog : public QDialog {
    Q_OBJECT

public:
    // A child control by its numeric id (its object name).
    QWidget* Control(int32_t id) const;

protected:
    // `clientUnits` is the client area in dialog units.
    DemoDialog(QSize clientUnits, QWidget* parent);

    // Creates, names and places the rows' widgets; a row with a parent goes into that group.
    void BuildControls(std::span<const ControlRow> rows);

    void keyPressEvent(QKeyEvent* event) override;
};

// The colour swatch `swatch` filled with `color` (0x00BBGGRR).
void PaintSwatch(QWidget& swatch, uint32_t color);

}  // namespace trovik::demo
