/*
 * Builds fixed-size Qt dialogs from tables of ControlRow entries. The constructor sets the font
 * and the client size. BuildControls then creates one widget per row through CreateWidget, names
 * it with its numeric id and places it, so that Control can find it later by that id. A row's
 * parent is looked up the same way, so a parent row must come before its children. The dialog
 * swallows Enter, and PaintSwatch colours a swatch from a packed colour value.
 */
#include "DemoDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include "DemoPictures.h"

namespace trovik::demo {
namespace {

// Group captions sit on the frame's top line, which stops at the caption.
const QString kGroupStyle = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px;"
    " background-color: palette(window); }");

// The caption is split on '|'. A tab bar or drop list takes every part as an item, and the other
// kinds take only the first part. Because SkipEmptyParts drops empty pieces, an empty caption
// gives no items and items.value(0) yields an empty string.
QWidget* CreateWidget(const ControlRow& row, QWidget* parent) {
    const QString caption = QString::fromUtf8(row.caption);
    const QStringList items = caption.split('|', Qt::SkipEmptyParts);
    switch (row.kind) {
        case ControlKind::Band: {
            auto* band = new QFrame(parent);
            band->setAutoFillBackground(true);
            band->setPalette(QPalette(Qt::white));
            return band;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            // The picture is sized to the row's place, converted from dialog units.
            picture->setPixmap(ApplicationPicture(DialogUnitsToPixels(row.place).size()));
            return picture;
        }
        case ControlKind::HeaderText: {
            auto* text = new QLabel(caption, parent);
            text->setStyleSheet(QStringLiteral("color: rgb(0, 0, 120); background: white;"));
            return text;
        }
        case ControlKind::TabBar: {
            auto* tabs = new QTabBar(parent);
            tabs->setExpanding(false);
            for (const QString& item : items) {
                tabs->addTab(item);
            }
            // The first tab is selected; this bar has no pages, so only the highlighted tab
            // changes.
            tabs->setCurrentIndex(0);
            return tabs;
        }
        case ControlKind::Group: {
            auto* group = new QGroupBox(items.value(0), parent);
            group->setStyleSheet(kGroupStyle);
            return group;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(items.value(0), parent);
            button->setAutoDefault(false);  // Enter presses no button
            return button;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(items.value(0), parent);
        case ControlKind::Label:
            return new QLabel(items.value(0), parent);
        case ControlKind::DropList: {
            auto* list = new QComboBox(parent);
            list->addItems(items);
            return list;
        }
        case ControlKind::HintLine: {
            auto* hint = new QLineEdit(parent);
            hint->setReadOnly(true);
            return hint;
        }
        case ControlKind::Edit:
            return new QLineEdit(parent);
        case ControlKind::ListBox:
            return new QListWidget(parent);
        case ControlKind::Swatch: {
            auto* swatch = new QFrame(parent);
            swatch->setFrameShape(QFrame::Box);
            swatch->setAutoFillBackground(true);
            swatch->setPalette(QPalette(Qt::white));
            return swatch;
        }
        case ControlKind::TrackBar: {
            auto* bar = new QSlider(Qt::Horizontal, parent);
            bar->setTickPosition(QSlider::TicksBelow);
            bar->setTickInterval(1);
            // A tick interval and page step of 1 make each click on the groove move exactly one
            // tick.
            bar->setPageStep(1);
            return bar;
        }
    }
    return nullptr;
}

}  // namespace

DemoDialog::DemoDialog(QSize clientUnits, QWidget* parent) : QDialog(parent) {
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);  // 8 points at 96 dpi, the size the layouts are measured in
    setFont(dialogFont);
    // The fixed size keeps the dialog from being resized. Control places are absolute and would
    // not follow a resize anyway.
    setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), clientUnits)).size());
}

// Ids are stored as decimal object names. findChild searches all descendants, so controls inside a
// group are found too. Ids must be distinct for the lookup to pick a definite widget.
QWidget* DemoDialog::Control(int32_t id) const {
    return findChild<QWidget*>(QString::number(id));
}

void DemoDialog::BuildControls(std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows) {
        // A parent id of 0 means the dialog itself. Any other parent must have been built by an
        // earlier row, because only widgets already created and named can be found.
        QWidget* parent = row.parent ? Control(row.parent) : this;
        QWidget* widget = CreateWidget(row, parent);
        widget->setObjectName(QString::number(row.id));
        // Places in dialog units are converted; any other place is used as given, in pixels.
        QRect place = row.units == Units::DialogUnits ? DialogUnitsToPixels(row.place) : row.place;
        if (row.kind == ControlKind::CheckBox || row.kind == ControlKind::Label) {
            // This system's font runs wider than the one the places were measured with; a
            // caption takes the room it needs to the right rather than being cut off.
            place.setWidth(std::max(place.width(), widget->sizeHint().width()));
        }
        // Geometry is relative to the parent widget, so a row inside a group is placed within that
        // group.
        widget->setGeometry(place);
    }
}

void DemoDialog::keyPressEvent(QKeyEvent* event) {
    // Return on the main keyboard and Enter on the keypad are both caught, so QDialog's default
    // handling of them never runs. Every other key passes on to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // Enter does nothing; Escape still ends the dialog
        return;
    }
    QDialog::keyPressEvent(event);
}

void PaintSwatch(QWidget& swatch, uint32_t color) {
    // The value packs red in the low byte, then green, then blue. For example, 0x00FF8000 gives
    // red 0, green 128 and blue 255; the top byte is ignored.
    swatch.setPalette(QPalette(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)));
}

}  // namespace trovik::demo
