#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QThread>

#include <cstdint>
#include <span>
#include <vector>

namespace trovik::plotara {

// A colour as 0xAARRGGBB.
using Argb = uint32_t;

enum class GradientDirection { Horizontal, Vertical, Diagonal };

// A linear gradient from `from` at the start of `over` to `to` at its end; it repeats beyond
// that rectangle.
struct Gradient {
    QRect over;
    Argb from;
    Argb to;
    GradientDirection direction;
};

// A solid colour or a linear gradient; either converts to a brush where one is expected.
class Brush {
public:
    Brush(Argb colour) : colour_(colour) {}
    Brush(const Gradient& gradient) : gradient_(gradient), isGradient_(true) {}

    QBrush ToQt() const;
    bool isSolid() const { return !isGradient_; }
    Argb colour() const { return colour_; }

private:
    Argb colour_ = 0;
    Gradient gradient_{};
    bool isGradient_ = false;
};

struct Pen {
    Brush brush;
    int width = 1;
    bool dashed = false;
};

// Texts laid out once and kept from frame to frame, so that a label that is measured and
// drawn in every frame is shaped once. Bounded: a font's texts are forgotten after a few
// thousand, and all of them after a few fonts. Laid-out texts hold the font engines of the
// thread that laid them out, so a cache used from another thread starts over.
class TextCache {
public:
    const QStaticText& Get(const QString& text, const QFont& font);

private:
    struct FontTexts {
        QFont font;
        QHash<QString, QStaticText> texts;
    };
    std::vector<FontTexts> fonts_;
    const QThread* thread_ = nullptr;  // the thread the texts were laid out on
};

// The drawing operations of a frame, over one QPainter on one picture. Rectangles are
// (x, y, w, h): a fill covers w x h pixels and an outline runs through x ... x + w and
// y ... y + h, so an outline is one pixel larger than the fill of the same rectangle.
// Anti-aliasing starts off; polygons are filled with the even-odd rule.
class Canvas {
public:
    // Texts are laid out through the cache when there is one.
    explicit Canvas(QImage& target, TextCache* texts = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(Argb colour);
    void Fill(const QRect& rect, const Brush& brush);
    void Outline(const QRect& rect, const Pen& pen);
    void Fill(std::span<const QPoint> polygon, const Brush& brush);
    void Outline(std::span<const QPoint> polygon, const Pen& pen);
    void Line(QPoint from, QPoint to, const Pen& pen);

    bool antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool on);

    // Width and height of the text as it would be drawn in that font.
    QSizeF MeasureText(const QString& text, const QFont& font);
    // The widest character's width and the line height: n characters fit in n times that.
    QSizeF LargestCharacter(const QFont& font);
    // The text with its layout box's top-left corner at topLeft.
    void Text(const QString& text, const QFont& font, QPointF topLeft, Argb colour);

    // The whole picture stretched into `into`.
    void Picture(const QImage& picture, const QRect& into);

private:
    void UsePen(const Pen& pen);
    void UseFont(const QFont& font);
    // An anti-aliased solid line blended straight into an opaque 32-bit target: Qt's raster
    // engine blends such a line span by span, a few pixels each, which made the translucent
    // shadows of a small map cost as much as the rest of its frame.
    void SmoothLine(QPointF from, QPointF to, double width, Argb colour);

    QImage& target_;
    QPainter painter_;
    TextCache* texts_;
    int width_;
    int height_;
    bool antialiasing_ = false;
};

// Turns anti-aliasing on or off for one scope and restores the previous mode after it.
class AntialiasingScope {
public:
    AntialiasingScope(Canvas& canvas, bool on) : canvas_(canvas), previous_(canvas.antialiasing()) {
        canvas_.SetAntialiasing(on);
    }
    ~AntialiasingScope() { canvas_.SetAntialiasing(previous_); }
    AntialiasingScope(const AntialiasingScope&) = delete;
    AntialiasingScope& operator=(const AntialiasingScope&) = delete;

private:
    Canvas& canvas_;
    bool previous_;
};

// lighten(C, 90) and whiten(C, f): brighter shades of a colour, alpha unchanged.
Argb Lighten(Argb colour, int amount);
Argb Whiten(Argb colour, double f);
// The same colour with alpha 0.
inline Argb Transparent(Argb colour) {
    return colour & 0x00FFFFFFu;
}

}  // namespace trovik::plotara
