#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "mapdata/DisplayStyle.h"

namespace trovik::plotara {

// Font styles as a setting combines them.
enum FontStyle : int32_t { kRegular = 0, kBold = 1, kItalic = 2, kUnderline = 4 };

// The family that stands in for a missing one.
QString SansSerifFamily();

// A font of the family with an em size of pixelSize pixels (at least 1) and the style bits.
QFont MakeFont(const QString& family, int32_t pixelSize, int32_t style);

// The font of the panels' texts, in points: Verdana where it is installed, the sans-serif
// family otherwise.
QFont PanelFont(double points);

// The installed font families, in the order the font database lists them. Settings name a
// family by its index in this list.
class FontCatalog {
public:
    FontCatalog();

    const QStringList& names() const { return names_; }
    // Index of the first family equal to name ignoring case, -1 when there is none.
    int32_t IndexOf(const QString& name) const;
    // The setting's font; an index outside the list gives the sans-serif family with the same
    // size and style.
    QFont Build(const mapdata::FontSetting& font) const;

private:
    QStringList names_;
};

// The family every setting starts with and DefaultSettings returns to.
inline constexpr const char* kDefaultFamily = "Verdana";

}  // namespace trovik::plotara
