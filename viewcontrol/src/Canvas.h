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
#include <QVarLengthArray>

#include <deque>
#include <functional>

#include <cstdint>
#include <span>
#include <vector>

namespace trovik::plotara {

// A colour as 0xAARRGGBB.
using Argb = uint32_t;

// Pixel format of every frame, thumbnail and exported picture: 24-bit colour without alpha.
inline constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;

// A frame-format picture of `logical` pixels at device resolution: ratio 2 gives four device
// pixels to each logical one, and painting on it stays in logical pixels.
QImage DeviceImage(QSize logical, double devicePixelRatio);
// The picture's size in logical pixels.
QSize LogicalSize(const QImage& picture);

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
// drawn in every frame is shaped once. Bounded: a font's laid-out texts are forgotten after
// 65,536, and all of them after a few fonts; their sizes are kept far longer, as a frame
// measures every label but draws only those it has no picture of. Laid-out texts hold the font
// engines of the thread that laid them out, so a cache used from another thread starts over.
class TextCache {
public:
    const QStaticText& Get(const QString& text, const QFont& font);
    // The laid-out text's size, without keeping the layout.
    QSizeF Size(const QString& text, const QFont& font);

private:
    struct FontTexts {
        QFont font;
        QHash<QString, QStaticText> texts;
        QHash<QString, QSizeF> sizes;
    };
    FontTexts& Slot(const QFont& font);

    std::vector<FontTexts> fonts_;
    size_t lastFont_ = 0;              // the entry of fonts_ found last
    const QThread* thread_ = nullptr;  // the thread the texts were laid out on
};

// Labels (a text on a box of one colour) painted once and kept as pictures, so that a label
// drawn again, in this frame or a later one, is copied instead of drawn. A label whose text
// reaches beyond its box is never kept: its pixels there depend on what lies below. Bounded by
// the pixels it holds; once full it keeps what it has and further labels are drawn.
//
// Everything known about one text in one font sits in one entry: its size and the labels made
// of it. A frame measures a label's text to place its box and then asks whether it fits, so
// the entry found for the first question answers the second without looking the text up
// again. Entries stay where they are until Clear.
class LabelCache {
public:
    // A label's picture: its box, with the outline when there is one, and the text on it.
    struct Label {
        QImage picture;  // null when the label is not kept
        bool fits;       // whether its text stays inside its box
    };
    struct Key {
        QString text;
        Argb textColour;
        Argb boxColour;
        Argb outline;       // 0 for none
        QSize box;          // the filled box
        QPoint textOffset;  // the text's top-left corner from the box's
        bool operator==(const Key&) const = default;
    };
    // The labels of one text in one font, and the text's size.
    struct Entry {
        QSizeF size;
        struct Shaped {
            Key key;
            Label label;
        };
        // Few: a text is mostly shown in one kind of box, kept beside the size so that the
        // answer is read without following another pointer.
        QVarLengthArray<Shaped, 1> labels;
    };
    // The text's entry, measured through `measure` when it is new. Null when no more texts
    // can be kept at all.
    Entry* Lookup(const QString& text, const QFont& font,
                  const std::function<QSizeF()>& measure);
    // The label, painted through `paint` (onto a picture of the label's size, the box at its
    // origin, null when the text leaves the box) when it is not known yet, or when its picture
    // is asked for and not kept yet. A label asked about only to learn whether its text fits,
    // or painted once the pictures are full, keeps only that answer. `entry` is key.text's
    // entry in that font.
    const Label* Find(Entry& entry, const Key& key, bool withPicture,
                      const std::function<QImage(const Key&)>& paint);
    void Clear();

private:
    struct FontLabels {
        QFont font;
        QHash<QString, Entry*> texts;  // into `entries`
        std::deque<Entry> entries;     // a deque, so that a new entry moves none
    };
    std::deque<FontLabels> fonts_;  // a deque, so that a new font moves no entry
    size_t lastFont_ = 0;           // the entry of fonts_ found last
    qsizetype pixels_ = 0;  // held by all pictures
    qsizetype count_ = 0;   // texts and labels known, with or without a picture
};

// What painting keeps between frames: laid-out texts and label pictures.
struct PaintCache {
    TextCache texts;
    LabelCache labels;
};

// The drawing operations of a frame, over one QPainter on one picture, on the calling thread.
// Coordinates are logical pixels: a picture with device pixel ratio 2 is painted at twice the
// resolution. Rectangles are (x, y, w, h): a fill covers w x h pixels and an outline runs
// through x ... x + w and y ... y + h, so an outline is one pixel larger than the fill of the
// same rectangle. Anti-aliasing starts off; polygons are filled with the even-odd rule.
//
// With a paint cache, a canvas on a 32-bit picture at device pixel ratio 1 writes solid fills,
// thin outlines and kept labels straight into the pixels, with the same results as the
// painter; without one it draws everything through the painter, the reference the fast
// paths are tested against.
class Canvas {
public:
    explicit Canvas(QImage& target, PaintCache* cache = nullptr);
    // Texts laid out through the cache; every drawing through the painter.
    Canvas(QImage& target, TextCache* texts);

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
    // A label's text, measured to place its box: its size and, where labels are kept, the
    // entry that answers BoxedTextStaysInside and BoxedText for it without a second look-up.
    struct LabelText {
        QSizeF size;
        LabelCache::Entry* entry;  // null where no label is kept
    };
    LabelText MeasureLabelText(const QString& text, const QFont& font);
    // The widest character's width and the line height: n characters fit in n times that.
    QSizeF LargestCharacter(const QFont& font);
    // The text with its layout box's top-left corner at topLeft.
    void Text(const QString& text, const QFont& font, QPointF topLeft, Argb colour);
    // A label: the box filled with boxColour, outlined with a 1-pixel pen of `outline` unless
    // that is 0, and the text over it with its top-left corner at topLeft. `entry` is the
    // text's from MeasureLabelText, or null to look it up.
    void BoxedText(const QRect& box, Argb boxColour, Argb outline, const QString& text,
                   const QFont& font, QPoint topLeft, Argb colour,
                   LabelCache::Entry* entry = nullptr);

    // Whether BoxedText with these arguments paints no pixel outside the box and its
    // outline. Known only for the labels BoxedText can keep; false for any other.
    bool BoxedTextStaysInside(const QRect& box, Argb boxColour, Argb outline, const QString& text,
                              const QFont& font, QPoint topLeft, Argb colour,
                              LabelCache::Entry* entry = nullptr);
    // Whether BoxedText can keep a label of that box and those colours here: only then can
    // BoxedTextStaysInside say yes.
    bool CanKeepLabel(const QRect& box, Argb boxColour, Argb outline) const;
    // Whether solid fills of opaque colours and kept labels overwrite their pixels whatever
    // lay below, straight in the pixels.
    bool direct() const { return direct_; }

    // The whole picture stretched into `into`.
    void Picture(const QImage& picture, const QRect& into);

private:
    void UsePen(const Pen& pen);
    void UseFont(const QFont& font);
    bool Inside(const QRect& rect) const;
    uint32_t* Row(int y) {
        return reinterpret_cast<uint32_t*>(pixels_ + static_cast<qsizetype>(y) * bytesPerLine_);
    }
    // The painter follows the anti-aliasing switch only when it draws.
    void SyncHints();
    // Straight into the pixels, clipped to the picture.
    void FillPixels(QRect rect, Argb colour);
    void CopyPixels(const QImage& picture, QPoint at);
    QImage PaintLabel(const LabelCache::Key& key, const QFont& font);
    // The kept label of BoxedText's arguments; null when BoxedText cannot keep it.
    const LabelCache::Label* KeptLabel(const QRect& box, Argb boxColour, Argb outline,
                                       const QString& text, const QFont& font, QPoint topLeft,
                                       Argb colour, bool withPicture, LabelCache::Entry* entry);
    LabelCache::Entry* LabelEntry(const QString& text, const QFont& font);
    // An anti-aliased solid line blended straight into an opaque 32-bit target: Qt's raster
    // engine blends such a line span by span, a few pixels each, which made the translucent
    // shadows of a small map cost as much as the rest of its frame.
    void SmoothLine(QPointF from, QPointF to, double width, Argb colour);

    QImage& target_;
    QPainter painter_;
    TextCache* texts_;
    LabelCache* labels_;
    int width_;
    int height_;
    // Fast paths straight into the pixels: a cache, a 32-bit picture, device pixel ratio 1.
    bool direct_;
    uchar* pixels_ = nullptr;  // the picture's first row, for 32-bit pictures
    qsizetype bytesPerLine_ = 0;
    bool antialiasing_ = false;
    bool painterAntialiasing_ = false;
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
