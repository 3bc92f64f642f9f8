/*
 * Tests ParseDemoCommandLine with gtest. One test accepts the plain, file and screenshot forms.
 * The other runs a table of argument lists, each of which must be refused with an exact message.
 */
#include <gtest/gtest.h>

#include "DemoCommandLine.h"

namespace trovik::demo {
namespace {

TEST(DemoCommandLine, AcceptsTheWindowAndTheScreenshotForms) {
    // An empty argument list is valid and gives neither a map file nor a screenshot.
    const ParsedCommandLine plain = ParseDemoCommandLine({});
    ASSERT_TRUE(plain.command);
    EXPECT_TRUE(plain.command->mapFile.isEmpty());
    EXPECT_TRUE(plain.command->screenshotPath.isEmpty());

    const ParsedCommandLine file = ParseDemoCommandLine({"roads.qmx"});
    ASSERT_TRUE(file.command);
    EXPECT_EQ(file.command->mapFile, "roads.qmx");

    // "0,29,5,7" parses to start 0, finish 29 and visit nodes 5 and 7; stock 3 is the highest
    // entry accepted.
    const ParsedCommandLine shot = ParseDemoCommandLine(
        {"--screenshot", "out.png", "--stock", "3", "--route", "0,29,5,7", "--skeleton"});
    ASSERT_TRUE(shot.command) << shot.error.toStdString();
    EXPECT_EQ(shot.command->screenshotPath, "out.png");
    EXPECT_EQ(shot.command->stock, 3);
    EXPECT_EQ(shot.command->route, (std::vector<int32_t>{0, 29, 5, 7}));
    EXPECT_TRUE(shot.command->skeleton);
}

// Each case must produce no command and exactly the listed error text, so a message changed in the
// parser has to be changed here as well.
TEST(DemoCommandLine, RefusesWhatItCannotUseWithAReason) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--screenshot", "a.png", "--stock", "4"}, "--stock takes 0, 1, 2 or 3, not \"4\""},
        {{"--screenshot", "a.png", "--stock", "-1"}, "--stock takes 0, 1, 2 or 3, not \"-1\""},
        {{"--screenshot", "a.png", "--route", "0"}, "--route needs a start and a finish node"},
        {{"--screenshot", "a.png", "--route", "0,,2"}, "--route takes node numbers, not \"\""},
        {{"--screenshot", "a.png", "--route", "0,99999999999"},
         "--route takes node numbers, not \"99999999999\""},
        {{"--screenshot", "a.png", "--route", "0,x"}, "--route takes node numbers, not \"x\""},
        {{"--stock", "1"}, "--stock, --route and --skeleton go with --screenshot"},
        {{"--skeleton"}, "--stock, --route and --skeleton go with --screenshot"},
        {{"--zoom"}, "unknown option --zoom"},
        {{"a.qmx", "b.qmx"}, "only one map file can be opened"},
    };
    // Streaming the joined arguments after the check names the failing case in the gtest output.
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = ParseDemoCommandLine(c.arguments);
        EXPECT_FALSE(parsed.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
}

}  // namespace
}  // namespace trovik::demo
