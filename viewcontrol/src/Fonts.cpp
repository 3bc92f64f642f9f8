/*
 * Makes Qt fonts from a family, a pixel size and style bits, with a sans-serif family resolved
 * once per process as the fallback for missing families. FontCatalog copies the database's family
 * list when it is constructed, and settings' indexes refer to that copy.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

namespace trovik::plotara {

QString SansSerifFamily() {
    // The font database resolves the generic name through the system's font configuration; a
    // style hint alone is not honoured by every database and may give a serif face.
    static const QString family = [] {
        const QString resolved = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
        // An empty resolved name falls back to the system's general font.
        return resolved.isEmpty()
                   ? QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()
                   : resolved;
    }();
    return family;
}

QFont MakeFont(const QString& family, int32_t pixelSize, int32_t style) {
    QFont font(family);
    // Sizes of 0 or below become 1 pixel.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold((style & kBold) != 0);
    font.setItalic((style & kItalic) != 0);
    font.setUnderline((style & kUnderline) != 0);
    return font;
}

QFont PanelFont(double points) {
    // Chosen on the first call and kept, so a family installed later is not seen.
    static const QString family =
        QFontDatabase::hasFamily(kDefaultFamily) ? QString(kDefaultFamily) : SansSerifFamily();
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

FontCatalog::FontCatalog() : names_(QFontDatabase::families()) {}

int32_t FontCatalog::IndexOf(const QString& name) const {
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < names_.size(); ++i) {
        // Upper-cased names are compared, so among names equal ignoring case the first wins.
        if (names_[i].toUpper() == wanted) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

QFont FontCatalog::Build(const mapdata::FontSetting& font) const {
    const bool known = font.familyIndex >= 0 && font.familyIndex < names_.size();
    return MakeFont(known ? names_[font.familyIndex] : SansSerifFamily(), font.size, font.style);
}

}  // namespace trovik::plotara
