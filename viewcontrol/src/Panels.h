#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

#include "Canvas.h"
#include "Fonts.h"
#include "platform/TickClock.h"

namespace trovik::plotara {

// Panel status values. The minimap knows all three; the status bar treats every value but 0
// and 2 like 1; the wait panel is either shown or hidden.
inline constexpr int kPanelShown = 0;
inline constexpr int kPanelCollapsed = 1;
inline constexpr int kPanelHidden = 2;

// A rectangle drawn over the map with a state of its own. Panels are painted into the frame
// and hit-tested by the control; they are not windows. All of them live on the control's
// thread.
class CMyWindow {
public:
    virtual ~CMyWindow() = default;
    virtual void SetRect(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
    virtual void Draw(Canvas& /*canvas*/) {}

    QString text;
    int status = kPanelShown;

    const QRect& rect() const { return rect_; }
    // Empty until the panel is first drawn, so that it cannot be hit before it is seen.
    const QRect& closeButton() const { return closeButton_; }

protected:
    CMyWindow() = default;
    CMyWindow(int initialStatus, Argb base) : status(initialStatus), baseColor_(base) {}

    // The three-stripe shine of every panel's background.
    void DrawGlassBand(Canvas& canvas, const QRect& band) const;
    // An 8 x 8 cross whose top-left corner is (x, y); it becomes the close button.
    void DrawCloseCross(Canvas& canvas, int x, int y, Argb colour);

    QRect rect_;
    QRect closeButton_;
    Argb borderColor_ = 0xFFD3D3D3;
    Argb baseColor_ = 0xFF000000;
    Argb textColor_ = 0xFFF5F5F5;
};

// The minimap in the bottom-right corner: a thumbnail of the whole map with a red rectangle
// for the part the window shows, and the zoom in percent.
class CMiniWindow : public CMyWindow {
public:
    static constexpr int kMargin = 4;
    static constexpr int kHeaderHeight = 18;

    // (x, y, w, h) is the thumbnail area; the frame adds the header above it.
    void SetRect(int x, int y, int w, int h) override;
    void Draw(Canvas& canvas) override;

    // The frame of the expanded minimap and the bar of the collapsed one.
    const QRect& frame() const { return rect_; }
    const QRect& headerBar() const { return headerBar_; }
    const QRect& innerRect() const { return inner_; }
    const QRect& thumbnailRect() const { return thumbnailRect_; }
    const QRect& viewRect() const { return viewRect_; }
    const QRect& toggleButton() const { return toggleButton_; }

    // Fits a map of mapWidth x mapHeight into the inner rectangle and returns the factor k
    // from map to thumbnail pixels; 0 (and an empty thumbnail rectangle) for an empty map.
    double LayoutThumbnail(int mapWidth, int mapHeight);
    // The control owns the picture; the minimap only shows it (nullptr for none).
    void SetThumbnail(const QImage* picture) { thumbnail_ = picture; }

    // The view rectangle from the map points at the window's top-left and bottom-right
    // pixels, and the zoom text from the scale.
    void SyncView(QPoint mapTopLeft, QPoint mapBottomRight, int mapWidth, double scale);
    // Moves the view rectangle, kept inside the thumbnail.
    void CenterViewOn(int x, int y);
    void MoveViewBy(int dx, int dy);

private:
    void ClampView();
    void DrawExpanded(Canvas& canvas);
    void DrawCollapsed(Canvas& canvas);

    QRect headerBar_;
    QRect inner_;
    QRect thumbnailRect_;
    QRect viewRect_;
    QRect toggleButton_;
    const QImage* thumbnail_ = nullptr;
};

// The bar along the top edge with what the pointer is on and the last computing time.
class CMyStatusBar : public CMyWindow {
public:
    CMyStatusBar() : CMyWindow(kPanelShown, 0xC0000000) {}
    void SetRect(int x, int y, int w, int h) override { rect_ = QRect(x, y, w, h); }
    void Draw(Canvas& canvas) override;
};

// Drops the last four characters at a time until widthOf(text) < limit, then appends "..."
// when anything was dropped. A text of fewer than five characters that does not fit
// becomes empty before the dots.
QString ShortenToWidth(QString text, int limit, const std::function<int(const QString&)>& widthOf);

// The middle panel with an elapsed-time clock and a progress bar, shown during long runs.
class CWaitWindow : public CMyWindow {
public:
    CWaitWindow() : CMyWindow(kPanelHidden, 0xFF000000) {}
    void SetRect(int x, int y, int w, int h) override { rect_ = QRect(x, y, w, h); }
    // Reads the clock, so the elapsed text is as old as the last painting.
    void Draw(Canvas& canvas) override;

    uint32_t startTime = 0;  // tick count when the panel was shown
    int progress = 0;        // set by the host, 0 ... 100; drawn clamped to that range
    // The millisecond tick count the clock reads; tests replace it.
    uint32_t (*clock)() = platform::TickCount;
};

// "h:mm:ss" of a millisecond duration, hours modulo 24.
QString FormatElapsed(uint32_t milliseconds);

}  // namespace trovik::plotara
