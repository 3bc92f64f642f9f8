/*
 * Paints three overlay panels (minimap, status bar and wait panel) into a Canvas and keeps the
 * rectangles the control hit-tests. Drawing also records the close and toggle button rectangles,
 * so their hit areas follow the last painted frame. The minimap's geometry is built in order:
 * SetRect lays out frame, inner area and header bar; LayoutThumbnail fits the map into the inner
 * area; SyncView maps the window's visible map corners onto the thumbnail. CenterViewOn and
 * MoveViewBy then move that view rectangle inside the thumbnail. Two free helpers shorten status
 * text to a width and format elapsed time.
 */
#include "Panels.h"

#include <algorithm>
#include <array>

namespace trovik::plotara {

namespace {

constexpr Argb kCrossColour = 0xFFD3D3D3;
constexpr Argb kViewRectColour = 0xFFFF0000;
constexpr Argb kProgressTrackColour = 0xFFD3D3D3;
constexpr Argb kProgressColour = 0xFF008000;

void DrawTwoLines(Canvas& canvas, std::array<QPoint, 4> ends, Argb colour) {
    canvas.Line(ends[0], ends[1], Pen{colour});
    canvas.Line(ends[2], ends[3], Pen{colour});
}

}  // namespace

void CMyWindow::DrawGlassBand(Canvas& canvas, const QRect& band) const {
    const int x = band.x(), y = band.y(), w = band.width(), h = band.height();
    const int q = h / 4;
    // Both branches give h - 2q, since the second is taken only when h is a multiple of 4, so the
    // third stripe ends at the band's bottom; e.g. h = 18: q = 4, r = 10, stripes 4 + 4 + 10.
    const int r = 2 * q + h / 2 < h ? h - 2 * q : h / 2;
    auto stripe = [&](int top, int height, double from, double to) {
        const Gradient shine{QRect(x, top - 1, w, height + 2), Whiten(baseColor_, from),
                             Whiten(baseColor_, to), GradientDirection::Vertical};
        canvas.Fill(QRect(x, top, w, height), shine);
    };
    stripe(y, q, 0.45, 0.15);
    stripe(y + q, q, 0.15, 0.27);
    stripe(y + 2 * q, r, 0.25, 0.4);
}

void CMyWindow::DrawCloseCross(Canvas& canvas, int x, int y, Argb colour) {
    DrawTwoLines(canvas, {QPoint(x, y), QPoint(x + 8, y + 8), QPoint(x + 8, y), QPoint(x, y + 8)},
                 colour);
    // Recorded on every draw, so the close button is wherever the cross was last painted.
    closeButton_ = QRect(x, y, 8, 8);
}

void CMiniWindow::SetRect(int x, int y, int w, int h) {
    // Example: SetRect(0, 20, 100, 80) gives frame (0, 2, 100, 98), inner (4, 24, 92, 72) and
    // header bar (0, 82, 100, 18), the bottom rows of the area.
    rect_ = QRect(x, y - kHeaderHeight, w, h + kHeaderHeight);
    inner_ = QRect(x + kMargin, y + kMargin, w - 2 * kMargin, h - 2 * kMargin);
    headerBar_ = QRect(x, y + h - kHeaderHeight, w, kHeaderHeight);
}

double CMiniWindow::LayoutThumbnail(int mapWidth, int mapHeight) {
    if (mapWidth <= 0 || mapHeight <= 0) {
        thumbnailRect_ = QRect();
        return 0;
    }
    const double iw = inner_.width(), ih = inner_.height();
    // Fit by width first and by height only when the width fit would overflow; then centre.
    // Example: inner 92 x 72, map 2000 x 1500: k = 0.046, height 69 fits, thumbnail (4, 25, 92,
    // 69).
    double k = iw / mapWidth;
    if (k * mapHeight > ih) {
        k = ih / mapHeight;
    }
    thumbnailRect_ = QRect(static_cast<int>(inner_.x() + inner_.width() / 2 - mapWidth * k * 0.5),
                           static_cast<int>(inner_.y() + inner_.height() / 2 - mapHeight * k * 0.5),
                           static_cast<int>(mapWidth * k), static_cast<int>(mapHeight * k));
    return k;
}

void CMiniWindow::SyncView(QPoint mapTopLeft, QPoint mapBottomRight, int mapWidth, double scale) {
    // The zoom text is updated even when the view rectangle is cleared; 1.5 truncates to "150 %".
    text = QString::number(static_cast<int>(scale * 100)) + " %";
    if (mapWidth <= 0 || thumbnailRect_.isEmpty()) {
        viewRect_ = QRect();
        return;
    }
    const int tx = thumbnailRect_.x(), ty = thumbnailRect_.y();
    // k is taken from the thumbnail's truncated width, not from LayoutThumbnail's return value.
    const double k = static_cast<double>(thumbnailRect_.width()) / mapWidth;
    int l = static_cast<int>(tx + k * mapTopLeft.x());
    int t = static_cast<int>(ty + k * mapTopLeft.y());
    const int r = static_cast<int>(tx + k * mapBottomRight.x());
    const int b = static_cast<int>(ty + k * mapBottomRight.y());
    // Sizes are taken before left and top are clamped, so a rectangle hanging off the left or top
    // keeps its size and is shifted in; only the right and bottom limits trim it.
    const int width0 = r - l + 1, height0 = b - t + 1;
    l = std::max(l, tx);
    t = std::max(t, ty);
    viewRect_ = QRect(l, t, std::min(width0, tx + thumbnailRect_.width() - l),
                      std::min(height0, ty + thumbnailRect_.height() - t));
}

void CMiniWindow::CenterViewOn(int x, int y) {
    viewRect_.moveTo(x - viewRect_.width() / 2, y - viewRect_.height() / 2);
    ClampView();
}

void CMiniWindow::MoveViewBy(int dx, int dy) {
    viewRect_.translate(dx, dy);
    ClampView();
}

void CMiniWindow::ClampView() {
    const QRect& t = thumbnailRect_;
    int vx = std::max(viewRect_.x(), t.x());
    int vy = std::max(viewRect_.y(), t.y());
    // The right and bottom bounds are applied last, so a view rectangle larger than the thumbnail
    // ends with its right and bottom edges on the thumbnail's, sticking out to the left and top.
    vx = std::min(vx, t.x() + t.width() - viewRect_.width());
    vy = std::min(vy, t.y() + t.height() - viewRect_.height());
    viewRect_.moveTo(vx, vy);
}

void CMiniWindow::Draw(Canvas& canvas) {
    // kPanelHidden, or any other value, draws nothing.
    if (status == kPanelShown) {
        DrawExpanded(canvas);
    } else if (status == kPanelCollapsed) {
        DrawCollapsed(canvas);
    }
}

void CMiniWindow::DrawExpanded(Canvas& canvas) {
    const int x = rect_.x(), y = rect_.y(), w = rect_.width();
    DrawGlassBand(canvas, rect_);
    canvas.Outline(rect_, Pen{borderColor_});
    DrawCloseCross(canvas, x + w - 12, y + 4, kCrossColour);
    DrawTwoLines(canvas,
                 {QPoint(x + w - 26, y + 11), QPoint(x + w - 18, y + 11),
                  QPoint(x + w - 26, y + 12), QPoint(x + w - 18, y + 12)},
                 kCrossColour);
    toggleButton_ = QRect(x + w - 26, y + 4, 8, 8);
    // The thumbnail is drawn only when set and non-null; the red view outline is drawn in any
    // case, even when empty.
    if (thumbnail_ != nullptr && !thumbnail_->isNull()) {
        canvas.Picture(*thumbnail_, thumbnailRect_);
        canvas.Outline(thumbnailRect_, Pen{borderColor_});
    }
    // Drawn after the thumbnail so it lies on top of it.
    canvas.Outline(viewRect_, Pen{kViewRectColour});
    canvas.Text(text, PanelFont(8), QPointF(x + 8, y + 3), textColor_);
}

void CMiniWindow::DrawCollapsed(Canvas& canvas) {
    const int x = headerBar_.x(), y = headerBar_.y(), w = headerBar_.width();
    DrawGlassBand(canvas, headerBar_);
    canvas.Outline(headerBar_, Pen{borderColor_});
    DrawCloseCross(canvas, x + w - 12, y + 4, kCrossColour);
    toggleButton_ = QRect(x + w - 26, y + 4, 8, 8);
    canvas.Line(QPoint(x + w - 26, y + 5), QPoint(x + w - 18, y + 5), Pen{kCrossColour});
    canvas.Outline(toggleButton_, Pen{kCrossColour});
    canvas.Text(text, PanelFont(8), QPointF(x + 8, y + 3), textColor_);
}

QString ShortenToWidth(QString text, int limit, const std::function<int(const QString&)>& widthOf) {
    bool shortened = false;
    // widthOf is called once per pass. The test is >=, so a text exactly limit wide is shortened
    // too. A text of fewer than five characters is dropped whole, which ends the loop.
    while (!text.isEmpty() && widthOf(text) >= limit) {
        text.chop(text.size() < 5 ? text.size() : 4);
        shortened = true;
    }
    return shortened ? text + "..." : text;
}

void CMyStatusBar::Draw(Canvas& canvas) {
    if (status == kPanelHidden) {
        return;
    }
    const int x = rect_.x(), y = rect_.y(), w = rect_.width(), h = rect_.height();
    DrawGlassBand(canvas, rect_);
    canvas.Outline(rect_, Pen{borderColor_});
    // Text is drawn only on a bar wider than 127 pixels, shortened to w - 44, and centred
    // vertically plus one pixel.
    if (!text.isEmpty() && w > 127) {
        const QFont font = PanelFont(8);
        const QString shown = ShortenToWidth(text, w - 44, [&](const QString& s) {
            return static_cast<int>(canvas.MeasureText(s, font).width());
        });
        const double textHeight = canvas.MeasureText(shown, font).height();
        const int top = static_cast<int>((h - textHeight) * 0.5 + y) + 1;
        canvas.Text(shown, font, QPointF(4, top), textColor_);
    }
    // The cross is centred on the bar's height and takes the text colour.
    DrawCloseCross(canvas, x + w - 12, y + h / 2 - 4, textColor_);
}

QString FormatElapsed(uint32_t milliseconds) {
    // Hours wrap at 24: 90,061,000 ms is 25 h 1 min 1 s and gives "1:01:01".
    const uint32_t hours = (milliseconds / 3'600'000) % 24;
    const uint32_t minutes = (milliseconds / 60'000) % 60;
    const uint32_t seconds = (milliseconds / 1000) % 60;
    auto twoDigits = [](uint32_t v) { return QString("%1").arg(v, 2, 10, QChar('0')); };
    return QString::number(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

void CWaitWindow::Draw(Canvas& canvas) {
    if (status != kPanelShown) {
        return;
    }
    // Unsigned subtraction gives the right elapsed time even when the tick count has wrapped past
    // startTime.
    text = FormatElapsed(clock() - startTime);
    const int x = rect_.x(), y = rect_.y(), w = rect_.width(), h = rect_.height();
    DrawGlassBand(canvas, rect_);
    canvas.Outline(rect_, Pen{borderColor_, 3});

    const QFont font = PanelFont(10);
    const int shownProgress = std::clamp(progress, 0, 100);
    const QString number = QString::number(shownProgress);
    const QSizeF elapsedSize = canvas.MeasureText(text, font);
    const double ew = elapsedSize.width(), eh = elapsedSize.height();
    const double pw = canvas.MeasureText(number, font).width();
    const double top = (h - eh) * 0.5 + y;
    canvas.Text(text, font, QPointF(x + 16, top), textColor_);
    canvas.Text(number, font, QPointF(x + w - pw - 16, top), textColor_);

    // The track runs from 16 pixels after the elapsed text (which starts at x + 16) to 16 pixels
    // before the number (which ends 16 before the right edge).
    const QRect track(static_cast<int>(x + ew + 32), static_cast<int>(top),
                      static_cast<int>(w - 64 - ew - pw), static_cast<int>(eh));
    canvas.Fill(track, kProgressTrackColour);
    if (shownProgress > 0) {
        // Inset by 2 pixels with an integer width; e.g. a 104-wide track at 50 % fills (104 - 4) *
        // 50 / 100 = 50 pixels.
        canvas.Fill(QRect(track.x() + 2, track.y() + 2, (track.width() - 4) * shownProgress / 100,
                          track.height() - 4),
                    kProgressColour);
    }
}

}  // namespace trovik::plotara
