#include "trovik/graphio/Unicode.h"

#include <gtest/gtest.h>

namespace trovik::graphio {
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

// Messages reach the terminal whole and printable, and no longer than a screenful.
TEST(MessageText, IsPrintableAndBounded) {
    EXPECT_EQ(MessageText("cannot open m\x1b[2J.qmx\n"), "cannot open m?[2J.qmx?");
    EXPECT_EQ(MessageText(std::string(kMessageCharacters, 'a')),
              std::string(kMessageCharacters, 'a'));
    // Characters are counted, not bytes: a cut never splits one.
    std::string euros;
    for (size_t i = 0; i < 3 * kMessageCharacters; ++i) {
        euros += "\u20ac";
    }
    const std::string shown = MessageText(euros);
    EXPECT_EQ(shown, euros.substr(0, 3 * kMessageCharacters) + "...");
}

}  // namespace
}  // namespace trovik::graphio
