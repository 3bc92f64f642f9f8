/*
 * Tests the panel helpers and the panels themselves: ShortenToWidth cutting text to a pixel limit,
 * FormatElapsed turning milliseconds into a clock, CMiniWindow placing its frame, thumbnail and
 * view rectangle, and the drawing of CWaitWindow and CMyStatusBar. The pure helpers are checked
 * against fixed numbers through plain TEST cases. The two drawing tests use the PanelsTest
 * fixture, paint into a QImage through Canvas and read pixels back. The wait panel reads time
 * through an injected clock function, so its text is set by startTime and by what that function
 * returns.
 */
#include "Panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "TestApplication.h"

namespace trovik::plotara {
namespace {

// Painting text needs the application's font system.
class PanelsTest : public ::testing::Test {
protected:
    // Runs once before the fixture's tests; only the TEST_F cases draw text, and the plain TEST
    // cases call no font code.
    static void SetUpTestSuite() { EnsureTestApplication(); }
};

// Measures every character as 5 px, so the cut points follow from counts alone: 60 characters are
// 300 px and 48 are 240.
int FivePixelsEach(const QString& s) {
    return static_cast<int>(s.size()) * 5;
}

// Traced for the first case: 300, 280 and 260 px are all at least 256, and 240 is under it, so 48
// characters stay and the dots follow. The dots' own 15 px are not weighed against the limit,
// since "abcd..." is 35 px yet passes a limit of 21. "abcd" loses all four characters at the first
// cut and leaves only the dots.
TEST(StatusText, IsCutFourCharactersAtATimeThenGetsDots) {
    const QString sixty(60, 'a');
    const struct {
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        // 300 px, 280, 260 do not fit below 256; 240 does.
        {sixty, 256, QString(48, 'a') + "..."},
        {"short", 256, "short"},
        {QString(51, 'b'), 256, QString(51, 'b')},  // 255 px fits
        {"abcd", 10, "..."},                        // under five characters: nothing is left
        {"abcdefgh", 21, "abcd..."},
    };
    for (const auto& c : cases) {
        // The text length is printed on failure to tell the cases apart.
        EXPECT_EQ(ShortenToWidth(c.text, c.limit, FivePixelsEach), c.expected) << c.text.size();
    }
}

// Seconds are truncated, so 9 999 ms gives 0:00:09, and hours wrap after 24: 25 × 3 600 000 ms
// shows 1:00:00.
TEST(WaitClock, ShowsHoursMinutesAndSeconds) {
    const struct {
        uint32_t ms;
        const char* text;
    } cases[] = {{0, "0:00:00"},
                 {75'000, "0:01:15"},
                 {9'999, "0:00:09"},
                 {3'600'000 * 3 + 60'000 * 10 + 5'000, "3:10:05"},
                 {3'600'000u * 25, "1:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatElapsed(c.ms), c.text) << c.ms;
    }
}

TEST(MiniWindow, LaysOutFrameHeaderInnerAreaAndThumbnail) {
    CMiniWindow mini;
    // The rectangle is 627, 370 (759 − 132 and 502 − 132). The frame begins 18 rows above it and
    // is 18 rows taller (352, 146). The inner area is inset 4 px on each side (631, 374, 120 ×
    // 120). The header bar is the frame's last 18 rows (352 + 128 = 480).
    mini.SetRect(759 - 132, 502 - 132, 128, 128);
    EXPECT_EQ(mini.frame(), QRect(627, 352, 128, 146));
    EXPECT_EQ(mini.innerRect(), QRect(631, 374, 120, 120));
    EXPECT_EQ(mini.headerBar(), QRect(627, 480, 128, 18));

    // The scale is the smaller of 120 / 800 = 0.15 and 120 / 600 = 0.2. The thumbnail is then 120
    // × 90, centred vertically in the inner area at 374 + (120 − 90) / 2 = 389.
    EXPECT_DOUBLE_EQ(mini.LayoutThumbnail(800, 600), 0.15);
    EXPECT_EQ(mini.thumbnailRect(), QRect(631, 389, 120, 90));
    // A zero map width gives scale 0 and an empty thumbnail.
    EXPECT_EQ(mini.LayoutThumbnail(0, 600), 0.0);
    EXPECT_TRUE(mini.thumbnailRect().isEmpty());
}

TEST(MiniWindow, ViewRectangleFollowsTheMainViewAndStaysInTheThumbnail) {
    CMiniWindow mini;
    mini.SetRect(627, 370, 128, 128);
    mini.LayoutThumbnail(800, 600);  // thumbnail (631, 389, 120, 90), k = 0.15
    // The whole map is visible at scale 0.5 in a 400 x 300 window.
    mini.SyncView(QPoint(0, 0), QPoint(798, 598), 800, 0.5);
    // With the whole map in view, the view rectangle is the thumbnail itself, and scale 0.5 reads
    // "50 %".
    EXPECT_EQ(mini.viewRect(), QRect(631, 389, 120, 90));
    EXPECT_EQ(mini.text, "50 %");

    // A quarter of the map at scale 1.331, in its middle.
    mini.SyncView(QPoint(200, 150), QPoint(399, 299), 800, 1.331);
    // The corner is the map point scaled into the thumbnail: 631 + 200 × 0.15 = 661 and 389 + 22 =
    // 411. The size is the roughly 200 × 150 visible map pixels at 0.15, giving 30 × 23.
    EXPECT_EQ(mini.viewRect(), QRect(661, 411, 30, 23));
    EXPECT_EQ(mini.text, "133 %");

    // Moving 100 left from 661 would leave the thumbnail, so the left edge stops at its left side,
    // 631.
    mini.MoveViewBy(-100, 0);
    EXPECT_EQ(mini.viewRect().topLeft(), QPoint(631, 411));
    // A centre far outside is clamped, so the rectangle sits in the bottom-right corner: 631 + 120
    // − 30 = 721 and 389 + 90 − 23 = 456.
    mini.CenterViewOn(1000, 1000);
    EXPECT_EQ(mini.viewRect(), QRect(721, 456, 30, 23));
}

// With startTime 100 000, this clock makes the elapsed time 75 000 ms, shown as 0:01:15.
uint32_t SeventyFiveSecondsLater() {
    return 175'000;
}

TEST_F(PanelsTest, WaitPanelShowsTheClockAndAClampedProgressBar) {
    CWaitWindow wait;
    wait.SetRect(20, 20, 360, 60);
    wait.clock = SeventyFiveSecondsLater;
    wait.startTime = 100'000;
    // kPanelShown lets Draw paint; the hidden case is checked at the end.
    wait.status = kPanelShown;

    constexpr QRgb kGreen = 0xFF008000, kGrey = 0xFFD3D3D3;
    // Each call repaints from a white image, so no pixel of an earlier progress value survives.
    auto paint = [&](int progress) {
        wait.progress = progress;
        QImage image(400, 100, QImage::Format_RGB32);
        Canvas canvas(image);
        canvas.Clear(0xFFFFFFFF);
        wait.Draw(canvas);
        return image;
    };
    // First and last pixel of a colour set along the bar's middle row, inside the panel's
    // 3-pixel border (which has the track's colour).
    auto run = [](const QImage& image, std::initializer_list<QRgb> colours) {
        // Scans row 50 from x = 23 to 377: the panel spans x 20 … 380, and its 3-pixel border is
        // skipped at both ends.
        int first = -1, last = -1;
        for (int x = 23; x < 378; ++x) {
            if (std::find(colours.begin(), colours.end(), image.pixel(x, 50)) != colours.end()) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return std::pair(first, last);
    };
    // The green bar's length as a share of the track inside its 2-pixel margin.
    auto greenShare = [&](int progress) {
        // The track is the run of grey or green pixels. The green must start 2 px inside it, and
        // its share is taken against the track less the 4 margin pixels. For example, a 344 px
        // track leaves 340, and 170 green pixels give 0.5.
        const QImage image = paint(progress);
        const auto [trackFirst, trackLast] = run(image, {kGrey, kGreen});
        const auto [greenFirst, greenLast] = run(image, {kGreen});
        // No green pixel at all means an empty bar, share 0.
        if (greenFirst < 0) {
            return 0.0;
        }
        EXPECT_EQ(greenFirst, trackFirst + 2);
        EXPECT_LE(greenLast, trackLast - 2);
        return (greenLast - greenFirst + 1.0) / (trackLast - trackFirst + 1 - 4);
    };

    EXPECT_NEAR(greenShare(50), 0.5, 0.01);
    EXPECT_EQ(wait.text, "0:01:15");
    EXPECT_EQ(greenShare(100), 1.0);
    // Progress above 100 is drawn as full, and progress below 0 as empty.
    EXPECT_EQ(greenShare(250), 1.0);  // never past the track
    EXPECT_EQ(greenShare(-5), 0.0);

    wait.status = kPanelHidden;
    // A hidden panel draws nothing, so the middle of the bar stays white.
    EXPECT_EQ(paint(50).pixel(200, 50), 0xFFFFFFFFu);
}

TEST_F(PanelsTest, StatusBarDrawsItsShortenedTextInsideTheBar) {
    CMyStatusBar bar;
    bar.SetRect(0, 0, 299, 22);
    bar.text = QString(60, 'W');
    QImage image(300, 40, QImage::Format_RGB32);
    Canvas canvas(image);
    canvas.Clear(0xFFFFFFFF);
    bar.Draw(canvas);

    const QFont font = PanelFont(8);
    // Shortens the same text to the bar's width less 44, which is 255 px, with the real font. The
    // pixel checks below hold only if Draw shortened it the same way.
    const QString shown = ShortenToWidth(bar.text, 299 - 44, [&](const QString& s) {
        return static_cast<int>(canvas.MeasureText(s, font).width());
    });
    ASSERT_TRUE(shown.endsWith("...")) << shown.toStdString();
    // Without its dots, the kept text must be under 255 px.
    EXPECT_LT(canvas.MeasureText(shown.chopped(3), font).width(), 255);
    // Text pixels (near the text colour) end where the shortened text ends.
    int rightmost = -1;
    // Keeps the rightmost pixel, in rows 2 … 19 and left of x = 280, whose green channel is above
    // 0xD0.
    for (int y = 2; y < 20; ++y) {
        for (int x = 0; x < 280; ++x) {
            if (qGreen(image.pixel(x, y)) > 0xD0) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    // The text is expected to start at x = 4. Its rightmost ink may fall up to 12 px short of the
    // measured advance width, but not past it.
    const int textEnd = 4 + static_cast<int>(canvas.MeasureText(shown, font).width());
    EXPECT_GT(rightmost, textEnd - 12);
    EXPECT_LE(rightmost, textEnd + 1);
    // The bar covers rows 0 ... 22 and nothing below.
    EXPECT_NE(image.pixel(150, 21), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(150, 24), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace trovik::plotara
