/*
 * Opens an OpenStreetMap extract from the test data through the Open button. A whole extract loads
 * with no message and titles the window after the file name without its extensions. Its trace
 * shows the wait panel start, progress at 100, the panel stop and then the map load. Only the
 * file's first 100000 bytes give a message with the path twice and the unreadable-file reason, and
 * the first sample stays loaded.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DemoTestWindow.h"

namespace trovik::demo::testing {
namespace {

const QString kMonaco = QStringLiteral(TROVIK_GRAPHIO_TESTDATA) + "/monaco-latest.osm.pbf";

class OpenExtract : public DemoWindowTest {};

TEST_F(OpenExtract, TheOpenBoxConvertsAnExtractWithTheWaitPanelsProgress) {
    trace_.Clear();
    prompts_->openAnswers = {kMonaco};
    Click(kOpenButton);
    EXPECT_TRUE(prompts_->messages.empty());
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: monaco-latest");
    EXPECT_EQ(Map().nodeCount(), 813);
    EXPECT_EQ(window_->engine().edgeCount(), 1010);
    const std::vector<std::string> panel =
        trace_.Only({"control.StartWaitWindow", "control.setProgress", "control.StopWaitWindow",
                     "control.LoadFromMapArray"});
    // Four calls are the least that holds the start plus the final progress, the stop and the
    // load, which are read from the end.
    ASSERT_GE(panel.size(), 4u);
    EXPECT_EQ(panel.front(), "control.StartWaitWindow()");
    EXPECT_EQ(panel[panel.size() - 3], "control.setProgress(100)");
    EXPECT_EQ(panel[panel.size() - 2], "control.StopWaitWindow()");
    EXPECT_THAT(panel.back(), ::testing::StartsWith("control.LoadFromMapArray("));
}

TEST_F(OpenExtract, ADamagedExtractLeavesTheMapAsItWasAndSaysWhy) {
    QTemporaryDir directory;
    const QString damaged = directory.filePath("cut.osm.pbf");
    QFile source(kMonaco);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source.read(100000));
    file.close();
    prompts_->openAnswers = {damaged};
    Click(kOpenButton);
    ASSERT_EQ(prompts_->messages.size(), 1u);
    EXPECT_THAT(
        prompts_->messages[0].toStdString(),
        ::testing::StartsWith("Cannot load map " + damaged.toStdString() + ": " +
                              damaged.toStdString() + ": not a readable OpenStreetMap file"));
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 1");
    EXPECT_EQ(window_->engine().edgeCount(), 14);
}

}  // namespace
}  // namespace trovik::demo::testing
