#include "UserPrompts.h"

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
const QStringList kSuffixes = {"qmx", "jpg", "bmp", "png"};

}  // namespace

QString DefaultSuffixFor(int filter) {
    return filter >= 1 && filter <= kSuffixes.size() ? kSuffixes[filter - 1] : kSuffixes[0];
}

void DialogPrompts::ShowMessage(const QString& text) {
    QMessageBox::warning(parent_, parent_ ? parent_->windowTitle() : QString(), text);
}

std::optional<QString> DialogPrompts::ChooseMapToOpen() {
    QFileDialog box(parent_);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    box.setNameFilter(kMapFilter);
    box.setDefaultSuffix(kSuffixes[0]);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return box.selectedFiles().front();
}

void PrepareSaveBox(QFileDialog& box) {
    box.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    box.setNameFilters(kSaveFilters);
    box.setDefaultSuffix(kSuffixes[0]);
    // A name typed without extension gets the chosen format's, so a picture never ends up in
    // a file named like a map.
    QObject::connect(&box, &QFileDialog::filterSelected, &box, [&box](const QString& filter) {
        box.setDefaultSuffix(DefaultSuffixFor(kSaveFilters.indexOf(filter) + 1));
    });
}

std::optional<SaveTarget> DialogPrompts::ChooseSaveTarget() {
    QFileDialog box(parent_);
    PrepareSaveBox(box);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return SaveTarget{box.selectedFiles().front(),
                      static_cast<int>(kSaveFilters.indexOf(box.selectedNameFilter())) + 1};
}

void StandardErrorPrompts::ShowMessage(const QString& text) {
    std::fprintf(stderr, "TrovikDemo: %s\n", text.toLocal8Bit().constData());
}

}  // namespace trovik::demo
