/*
 * Checks ParseDemoCommandLine against argument lists that leave out the program name. The cases
 * cover the plain window and map-file forms, the screenshot form with its options, the exact error
 * text for each refused input, and the help, version and window-size rules. Each case parses a
 * QStringList and then reads either the optional command or the error string.
 */
#include <gtest/gtest.h>

#include "DemoCommandLine.h"

namespace trovik::demo {
namespace {

// Empty arguments give the window with no map and no screenshot, and a lone bare argument is taken
// as the map file. The other options are only accepted once --screenshot is given.
TEST(DemoCommandLine, AcceptsTheWindowAndTheScreenshotForms) {
    const ParsedCommandLine plain = ParseDemoCommandLine({});
    ASSERT_TRUE(plain.command);
    EXPECT_TRUE(plain.command->mapFile.isEmpty());
    EXPECT_TRUE(plain.command->screenshotPath.isEmpty());

    const ParsedCommandLine file = ParseDemoCommandLine({"roads.qmx"});
    ASSERT_TRUE(file.command);
    EXPECT_EQ(file.command->mapFile, "roads.qmx");

    // --route takes a comma-separated list of node numbers, kept in order in route; here it holds
    // a start, a finish and two more nodes.
    const ParsedCommandLine shot = ParseDemoCommandLine(
        {"--screenshot", "out.png", "--stock", "3", "--route", "0,29,5,7", "--skeleton"});
    // Streaming the error makes a failed parse print its reason instead of a bare false.
    ASSERT_TRUE(shot.command) << shot.error.toStdString();
    EXPECT_EQ(shot.command->screenshotPath, "out.png");
    EXPECT_EQ(shot.command->stock, 3);
    EXPECT_EQ(shot.command->route, (std::vector<int32_t>{0, 29, 5, 7}));
    EXPECT_TRUE(shot.command->skeleton);
    EXPECT_FALSE(shot.command->editTab);

    // --select alone turns editTab on, because the selection panels belong to the Edit tab, so the
    // tab need not be named as well.
    const ParsedCommandLine panel =
        ParseDemoCommandLine({"--screenshot", "out.png", "--select", "edge"});
    ASSERT_TRUE(panel.command) << panel.error.toStdString();
    EXPECT_EQ(panel.command->select, "edge");
    EXPECT_TRUE(panel.command->editTab);  // the panels are on the Edit map tab

    // --tab edit sets editTab explicitly, and the --dialog keyword is stored exactly as given.
    const ParsedCommandLine dialog =
        ParseDemoCommandLine({"--screenshot", "out.png", "--tab", "edit", "--dialog", "newmap"});
    ASSERT_TRUE(dialog.command) << dialog.error.toStdString();
    EXPECT_TRUE(dialog.command->editTab);
    EXPECT_EQ(dialog.command->dialog, "newmap");
}

// Each refused list must give no command and exactly this message, so rewording an error fails
// here. A value option at the end of the list lacks its value, and an empty screenshot name is
// refused. Stock runs from 0 to 3. A route needs at least two parts, each a number that fits in
// int32_t; 99999999999 is larger than 2147483647. Tab, select and dialog accept only lower-case
// keywords. Screenshot-only options are refused without --screenshot, and so are unknown options
// and a second map file.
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
        {{"--screenshot", "a.png", "--tab", "route"}, "--tab takes view or edit, not \"route\""},
        {{"--screenshot", "a.png", "--select", "Node"},
         "--select takes node, edge or mark, not \"Node\""},
        {{"--screenshot", "a.png", "--dialog", "save"},
         "--dialog takes options or newmap, not \"save\""},
        {{"--screenshot", "a.png", "--dialog"}, "--dialog needs a value"},
        {{"--stock", "1"},
         "--stock, --route, --skeleton, --tab, --select and --dialog go with --screenshot"},
        {{"--select", "mark"},
         "--stock, --route, --skeleton, --tab, --select and --dialog go with --screenshot"},
        {{"--zoom"}, "unknown option --zoom"},
        {{"a.qmx", "b.qmx"}, "only one map file can be opened"},
    };
    // The table has no labels, so streaming the joined arguments names the failing case.
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = ParseDemoCommandLine(c.arguments);
        EXPECT_FALSE(parsed.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
}

// --help and --version are plain flags, and --version is taken even after a map file. kDemoVersion
// is the program name, TROVIK_VERSION and a newline. Sizes are WIDTHxHEIGHT with a lower-case x,
// each side within the inclusive range shown in the message: 956x600 and 957x599 are one under,
// and 16385x700 is one over.
TEST(DemoCommandLine, HelpVersionAndTheScreenshotsWindowSize) {
    const ParsedCommandLine help = ParseDemoCommandLine({"--help"});
    ASSERT_TRUE(help.command);
    EXPECT_TRUE(help.command->help);
    const ParsedCommandLine version = ParseDemoCommandLine({"map.qmx", "--version"});
    ASSERT_TRUE(version.command);
    EXPECT_TRUE(version.command->version);
    EXPECT_STREQ(kDemoVersion, "TrovikDemo " TROVIK_VERSION "\n");

    const struct {
        const char* size;
        std::optional<QSize> parsed;  // none: refused
    } cases[] = {
        {"1500x1000", QSize(1500, 1000)},
        {"957x600", QSize(957, 600)},
        {"16384x16384", QSize(16384, 16384)},
        {"956x600", std::nullopt},
        {"957x599", std::nullopt},
        {"16385x700", std::nullopt},
        {"0x0", std::nullopt},
        {"-1500x1000", std::nullopt},
        {"1500X1000", std::nullopt},
        {"1500x", std::nullopt},
        {"99999999999x1000", std::nullopt},
        {"", std::nullopt},
    };
    // A refused size must give one fixed message that quotes the text as typed, so the empty size
    // shows as two quote marks.
    for (const auto& c : cases) {
        const ParsedCommandLine parsed =
            ParseDemoCommandLine({"--screenshot", "a.png", "--window-size", c.size});
        ASSERT_EQ(parsed.command.has_value(), c.parsed.has_value()) << c.size;
        if (c.parsed) {
            EXPECT_EQ(parsed.command->windowSize, c.parsed);
        } else {
            EXPECT_EQ(parsed.error.toStdString(),
                      std::string("--window-size takes WIDTHxHEIGHT from 957x600 to 16384x16384, "
                                  "not \"") +
                          c.size + "\"");
        }
    }
    // --window-size also needs --screenshot, but it has its own message rather than the shared
    // list.
    const ParsedCommandLine alone = ParseDemoCommandLine({"--window-size", "1500x1000"});
    EXPECT_FALSE(alone.command);
    EXPECT_EQ(alone.error.toStdString(), "--window-size goes with --screenshot");
    const ParsedCommandLine shot = ParseDemoCommandLine({"--screenshot", "a.png"});
    ASSERT_TRUE(shot.command);
    EXPECT_FALSE(shot.command->windowSize);  // the default size
}

}  // namespace
}  // namespace trovik::demo
