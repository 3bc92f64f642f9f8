/*
 * Answers the windows' questions with modal Qt boxes over the parent window, captioned with its
 * title, and writes messages to standard error for runs without a person. The save box's filter
 * list and the suffix table share one order, so a filter's 1-based position both picks the default
 * extension and becomes the SaveTarget filter value.
 */
#include "UserPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

namespace trovik::demo {
namespace {

const QString kMapFilter = QStringLiteral("OVPlotara map (*.qmx)");
const QStringList kSaveFilters = {kMapFilter, QStringLiteral("JPEG Images (*.jpg)"),
                                  QStringLiteral("Bitmap Images(*.bmp)"),
                                  QStringLiteral("PNG Images (*.png)")};
// Parallel to kSaveFilters: the suffix at position i belongs to the filter at position i.
const QStringList kSuffixes = {"qmx", "jpg", "bmp", "png"};
// Extracts are converted into maps when they are opened.
const QString kOsmFilter =
    QStringLiteral("OpenStreetMap extract (*.osm *.osm.pbf *.pbf *.osm.bz2 *.osm.gz)");
// The picture filters are the save box's but the first.
const QStringList kPictureFilters = kSaveFilters.mid(1);

}  // namespace

QString DefaultSuffixFor(int filter) {
    // Positions 1 to 4 pick their suffix, so 4 gives "png"; 0 or anything out of range falls back
    // to "qmx".
    return filter >= 1 && filter <= kSuffixes.size() ? kSuffixes[filter - 1] : kSuffixes[0];
}

QString DialogPrompts::Title() const {
    return parent_ ? parent_->windowTitle() : QString();
}

void DialogPrompts::ShowMessage(const QString& text) {
    QMessageBox::warning(parent_, Title(), text);
}

namespace {

std::optional<QString> ChooseFileToOpen(QWidget* parent, const QStringList& filters,
                                        const QString& suffix) {
    QFileDialog box(parent);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    box.setNameFilters(filters);
    box.setDefaultSuffix(suffix);
    // A cancelled box, or one that returns no file, both answer nothing.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return box.selectedFiles().front();
}

}  // namespace

std::optional<QString> DialogPrompts::ChooseMapToOpen() {
    // Extracts are listed next to maps; a typed name without extension gets "qmx".
    return ChooseFileToOpen(parent_, {kMapFilter, kOsmFilter}, kSuffixes[0]);
}

std::optional<QString> DialogPrompts::ChoosePictureToOpen() {
    // A typed name without extension gets "jpg".
    return ChooseFileToOpen(parent_, kPictureFilters, kSuffixes[1]);
}

std::optional<uint32_t> DialogPrompts::ChooseColor() {
    const QColor color = QColorDialog::getColor(Qt::white, parent_);
    if (!color.isValid()) {
        return std::nullopt;
    }
    // Red fills the low byte: (255, 128, 0) packs to 0x000080FF, with the top byte always 0.
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

bool DialogPrompts::RunDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

SaveChoice DialogPrompts::AskSaveChanges(const QString& question) {
    switch (QMessageBox::question(parent_, Title(), question,
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        // Cancel, and any other way of closing the box such as Escape, counts as Cancel.
        default:
            return SaveChoice::Cancel;
    }
}

bool DialogPrompts::AskYesNo(const QString& question) {
    return QMessageBox::question(parent_, Title(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void PrepareSaveBox(QFileDialog& box) {
    box.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    box.setNameFilters(kSaveFilters);
    box.setDefaultSuffix(kSuffixes[0]);
    // A name typed without extension gets the chosen format's, so a picture never ends up in
    // a file named like a map.
    QObject::connect(&box, &QFileDialog::filterSelected, &box, [&box](const QString& filter) {
        // A filter not in the list gives indexOf -1, which becomes 0 and falls back to "qmx". The
        // box is the connection's context, so the capture of `box` cannot outlive it.
        box.setDefaultSuffix(DefaultSuffixFor(kSaveFilters.indexOf(filter) + 1));
    });
}

std::optional<SaveTarget> DialogPrompts::ChooseSaveTarget() {
    QFileDialog box(parent_);
    PrepareSaveBox(box);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // For example, a file chosen under the PNG filter gives 4; a filter not in the list gives 0.
    return SaveTarget{box.selectedFiles().front(),
                      static_cast<int>(kSaveFilters.indexOf(box.selectedNameFilter())) + 1};
}

void StandardErrorPrompts::ShowMessage(const QString& text) {
    // Converted to the local 8-bit encoding so the terminal shows non-ASCII map names as the
    // system expects.
    std::fprintf(stderr, "TrovikDemo: %s\n", text.toLocal8Bit().constData());
}

}  // namespace trovik::demo
