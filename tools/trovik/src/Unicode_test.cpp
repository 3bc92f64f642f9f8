#include "Unicode.h"

#include <gtest/gtest.h>

namespace trovik::cli {
namespace {

TEST(Unicode, RoundTripsEveryPlaneAndReplacesWhatIsNoCharacter) {
    // Two-, three- and four-byte forms (a surrogate pair in UTF-16) come back unchanged.
    const std::u16string names = u"\u00e9\u20ac\U0001F687 Station";
    EXPECT_EQ(ToUtf16(ToUtf8(names)), names);
    EXPECT_EQ(ToUtf8(names), "\u00e9\u20ac\U0001F687 Station");

    const std::u16string unpaired = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(ToUtf8(unpaired), "a\uFFFDb\uFFFD");
    // A stray continuation byte, a truncated sequence, an overlong '/' and an encoded
    // surrogate each become one replacement per byte consumed.
    EXPECT_EQ(ToUtf16("\x80x"), u"\uFFFDx");
    EXPECT_EQ(ToUtf16("x\xe2\x82"), u"x\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace trovik::cli
