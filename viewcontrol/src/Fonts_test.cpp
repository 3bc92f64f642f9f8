#include "Fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "TestApplication.h"

namespace trovik::plotara {
namespace {

TEST(FontCatalog, MissingFamiliesFallBackToSansSerifWithTheSameSizeAndStyle) {
    EnsureTestApplication();
    const FontCatalog catalog;
    ASSERT_EQ(catalog.names(), QFontDatabase::families());
    ASSERT_FALSE(catalog.names().isEmpty());
    EXPECT_EQ(catalog.IndexOf(catalog.names()[0].toLower()), 0);
    EXPECT_EQ(catalog.IndexOf("No Such Family"), -1);

    const QFont first = catalog.Build({0, 13, kBold});
    EXPECT_EQ(first.family(), catalog.names()[0]);
    const int32_t outside[] = {-1, static_cast<int32_t>(catalog.names().size()), 1 << 30};
    for (int32_t index : outside) {
        const QFont font = catalog.Build({index, 17, kItalic | kUnderline});
        EXPECT_EQ(QFontInfo(font).family(), SansSerifFamily()) << index;
        EXPECT_EQ(font.pixelSize(), 17);
        EXPECT_FALSE(font.bold());
        EXPECT_TRUE(font.italic());
        EXPECT_TRUE(font.underline());
    }
}

}  // namespace
}  // namespace trovik::plotara
