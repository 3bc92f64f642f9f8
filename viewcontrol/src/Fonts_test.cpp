/*
 * Checks that the catalog mirrors the font database and finds names ignoring case. It also checks
 * that an index outside the list gives the family fontconfig picks for sans-serif, as a painter
 * actually draws it, with the setting's size and style intact.
 */
#include "Fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <fontconfig/fontconfig.h>

#include "TestApplication.h"

namespace trovik::plotara {
namespace {

// The family the system's font configuration gives for "sans-serif".
QString SystemSansSerif() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // Applies the configuration's substitutions and then the defaults before asking for the best
    // installed font.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// The family a painter really draws with in this font.
QString DrawnFamily(const QFont& font) {
    // The image only gives the painter a device for resolving the font.
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font);
    return painter.fontInfo().family();
}

TEST(FontCatalog, MissingFamiliesFallBackToSansSerifWithTheSameSizeAndStyle) {
    EnsureTestApplication();
    const FontCatalog catalog;
    ASSERT_EQ(catalog.names(), QFontDatabase::families());
    ASSERT_FALSE(catalog.names().isEmpty());
    EXPECT_EQ(catalog.IndexOf(catalog.names()[0].toLower()), 0);
    EXPECT_EQ(catalog.IndexOf("No Such Family"), -1);

    const QFont first = catalog.Build({0, 13, kBold});
    EXPECT_EQ(first.family(), catalog.names()[0]);
    // Below the list, just past its end, and far past it.
    const int32_t outside[] = {-1, static_cast<int32_t>(catalog.names().size()), 1 << 30};
    ASSERT_FALSE(SystemSansSerif().isEmpty());
    for (int32_t index : outside) {
        const QFont font = catalog.Build({index, 17, kItalic | kUnderline});
        // Compared as drawn, so the check covers what the fallback name really resolves to.
        EXPECT_EQ(DrawnFamily(font), SystemSansSerif()) << index;
        EXPECT_EQ(font.pixelSize(), 17);
        EXPECT_FALSE(font.bold());
        EXPECT_TRUE(font.italic());
        EXPECT_TRUE(font.underline());
    }
}

}  // namespace
}  // namespace trovik::plotara
