/*
 * Draws onto a QImage through a QPainter, with faster paths that write 32-bit pixels directly.
 * TextCache keeps laid-out QStaticText and measured sizes per font. LabelCache keeps finished
 * label pictures (box, outline and text), keyed by text, font, colours and shape, so BoxedText can
 * copy them in instead of painting them again. The direct paths run only for a Format_RGB32 target
 * at device pixel ratio 1, and the label and fill shortcuts also need a PaintCache. Canvas records
 * antialiasing in antialiasing_ and hands it to the painter only in SyncHints, just before a
 * painter call. Lighten and Whiten derive colours for the painting code.
 */
#include "Canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trovik::plotara {

namespace {

// QColor::fromRgba reads 0xAARRGGBB, so an Argb value passes through with its alpha.
QColor ToColor(Argb colour) {
    return QColor::fromRgba(colour);
}

// Dashes three pen widths long with gaps of one, the usual dash style of a frame line.
const QList<qreal> kDashPattern = {3.0, 1.0};

}  // namespace

// A solid colour, or a linear gradient over gradient_.over from its top-left to its right edge,
// bottom edge or bottom-right corner. For example, a vertical gradient over (10, 20, 100, 50) runs
// from (10, 20) to (10, 70).
QBrush Brush::ToQt() const {
    if (!isGradient_) {
        return QBrush(ToColor(colour_));
    }
    const QRect& r = gradient_.over;
    QPointF end = r.topLeft();
    switch (gradient_.direction) {
        case GradientDirection::Horizontal:
            end += QPointF(r.width(), 0);
            break;
        case GradientDirection::Vertical:
            end += QPointF(0, r.height());
            break;
        case GradientDirection::Diagonal:
            end += QPointF(r.width(), r.height());
            break;
    }
    QLinearGradient linear(r.topLeft(), end);
    linear.setColorAt(0, ToColor(gradient_.from));
    linear.setColorAt(1, ToColor(gradient_.to));
    // Outside the rectangle the ramp starts over instead of stretching its end colours.
    linear.setSpread(QGradient::RepeatSpread);
    return QBrush(linear);
}

// Pixel sizes are rounded up so a fractional ratio never loses the last logical pixel: 101 x 50 at
// 1.5 gives 152 x 75 pixels.
QImage DeviceImage(QSize logical, double devicePixelRatio) {
    QImage image(static_cast<int>(std::ceil(logical.width() * devicePixelRatio)),
                 static_cast<int>(std::ceil(logical.height() * devicePixelRatio)), kFrameFormat);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Inverse of DeviceImage, rounded to the nearest size: 152 x 75 at 1.5 gives back 101 x 50.
QSize LogicalSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

namespace {

// The entry of `entries` (each with a `font`) for the font, the last one found looked at
// first: a frame asks for the same font many times in a row, and fonts that share their data
// compare at once.
template <class Entries>
typename Entries::value_type* FindFont(Entries& entries, size_t& last, const QFont& font) {
    // The most recent hit is checked before the linear scan.
    if (last < entries.size() && entries[last].font == font) {
        return &entries[last];
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].font == font) {
            last = i;
            return &entries[i];
        }
    }
    return nullptr;
}

// Laid-out texts kept at most per font, and measured sizes.
constexpr qsizetype kMaxTextsPerFont = 1 << 16;
constexpr qsizetype kMaxSizesPerFont = 1 << 20;

}  // namespace

// On a thread other than the last caller's, the slot list starts over empty, so entries built on
// one thread are never used on another. A ninth font empties all eight slots, not just one.
TextCache::FontTexts& TextCache::Slot(const QFont& font) {
    constexpr size_t kMaxFonts = 8;
    if (thread_ != QThread::currentThread()) {
        fonts_.clear();
        thread_ = QThread::currentThread();
    }
    if (FontTexts* slot = FindFont(fonts_, lastFont_, font)) {
        return *slot;
    }
    if (fonts_.size() == kMaxFonts) {
        fonts_.clear();
    }
    // The new slot's index: after a clear it is 0.
    lastFont_ = fonts_.size();
    return fonts_.emplace_back(FontTexts{font, {}, {}});
}

// The text is prepared with an identity transform and the font, so drawing it later needs no new
// layout. When one font's texts reach kMaxTextsPerFont, all of them are dropped together.
const QStaticText& TextCache::Get(const QString& text, const QFont& font) {
    FontTexts& slot = Slot(font);
    auto found = slot.texts.constFind(text);
    if (found != slot.texts.constEnd()) {
        return *found;
    }
    if (slot.texts.size() == kMaxTextsPerFont) {
        slot.texts.clear();
    }
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return *slot.texts.insert(text, laidOut);
}

// Sizes are kept apart from the laid-out texts and have a larger limit. A size that is not yet
// known is measured through Get, so that text is also laid out and stored.
QSizeF TextCache::Size(const QString& text, const QFont& font) {
    FontTexts& slot = Slot(font);
    auto found = slot.sizes.constFind(text);
    if (found != slot.sizes.constEnd()) {
        return *found;
    }
    const QSizeF size = Get(text, font).size();
    if (slot.sizes.size() == kMaxSizesPerFont) {
        slot.sizes.clear();
    }
    slot.sizes.insert(text, size);
    return size;
}

namespace {

// Labels kept at most, in pixels of their pictures, and labels known at all.
constexpr qsizetype kMaxLabelPixels = 16 << 20;
constexpr qsizetype kMaxLabels = 1 << 20;
// How far around a label its text is looked for when the label is first painted.
constexpr int kLabelMargin = 8;

// Only here is one logical pixel exactly one uint32 of the picture.
bool DirectTarget(const QImage& target) {
    return target.format() == QImage::Format_RGB32 && target.devicePixelRatio() == 1.0;
}

}  // namespace

// There is one entry per text within its font slot, and the text is measured once, through
// `measure`, when it is first seen. count_ counts entries and labels together across all fonts.
// Once it reaches kMaxLabels, unknown texts get nullptr. Nothing is removed except by Clear.
LabelCache::Entry* LabelCache::Lookup(const QString& text, const QFont& font,
                                      const std::function<QSizeF()>& measure) {
    FontLabels* slot = FindFont(fonts_, lastFont_, font);
    if (slot == nullptr) {
        lastFont_ = fonts_.size();
        slot = &fonts_.emplace_back(FontLabels{font, {}, {}});
    }
    // QHash::value gives a null pointer for a missing text.
    if (Entry* found = slot->texts.value(text)) {
        return found;
    }
    if (count_ >= kMaxLabels) {
        return nullptr;
    }
    ++count_;
    Entry* entry = &slot->entries.emplace_back(Entry{measure(), {}});
    slot->texts.insert(text, entry);
    return entry;
}

// The labels of one text differ by colours, box size, outline and text offset. A new key is
// painted at once, even without withPicture, because `fits` records whether PaintLabel managed it.
// Its picture is kept only when withPicture is set and the pixel budget is not yet spent.
const LabelCache::Label* LabelCache::Find(Entry& entry, const Key& key, bool withPicture,
                                          const std::function<QImage(const Key&)>& paint) {
    auto keep = [&](Label& label, QImage picture) {
        if (withPicture && pixels_ < kMaxLabelPixels) {
            // Each kept label adds one besides its pixels. The budget is checked before adding, so
            // the last picture may go past kMaxLabelPixels.
            pixels_ += picture.width() * picture.height() + 1;
            label.picture = std::move(picture);
        }
    };
    // The entry is the text's: only the rest of the key tells its labels apart.
    auto found = std::find_if(entry.labels.begin(), entry.labels.end(), [&](const Entry::Shaped& s) {
        return s.key.textColour == key.textColour && s.key.boxColour == key.boxColour &&
               s.key.outline == key.outline && s.key.box == key.box &&
               s.key.textOffset == key.textOffset;
    });
    if (found == entry.labels.end()) {
        if (count_ >= kMaxLabels) {
            return nullptr;
        }
        QImage picture = paint(key);
        Label label{QImage(), !picture.isNull()};
        keep(label, std::move(picture));
        ++count_;
        return &entry.labels.emplace_back(Entry::Shaped{key, std::move(label)}).label;
    }
    // A label that fits but has no picture is painted again now. This happens when it was first
    // asked for without one, or when the budget was spent at the time. If the budget is still
    // spent, keep discards the new picture.
    if (withPicture && found->label.fits && found->label.picture.isNull()) {
        keep(found->label, paint(key));
    }
    return &found->label;
}

// Empties both budgets, so the limits count from zero again.
void LabelCache::Clear() {
    fonts_.clear();
    pixels_ = 0;
    count_ = 0;
}

// Labels and the direct pixel paths come only with a cache, and the direct paths only for a direct
// target.
Canvas::Canvas(QImage& target, PaintCache* cache)
    : Canvas(target, cache != nullptr ? &cache->texts : nullptr) {
    labels_ = cache != nullptr ? &cache->labels : nullptr;
    direct_ = cache != nullptr && DirectTarget(target);
}

// pixels_ and bytesPerLine_ are set only for RGB32 targets. The painter starts without shape
// antialiasing and with text antialiasing.
Canvas::Canvas(QImage& target, TextCache* texts)
    : target_(target),
      painter_(&target),
      texts_(texts),
      labels_(nullptr),
      width_(LogicalSize(target).width()),
      height_(LogicalSize(target).height()),
      direct_(false) {
    if (target.format() == QImage::Format_RGB32) {
        // The painter holds the picture, so its pixels stay where they are meanwhile.
        pixels_ = target.bits();
        bytesPerLine_ = target.bytesPerLine();
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// An opaque colour on a direct target is written straight into the pixels. Otherwise Source mode
// replaces each pixel, alpha included, rather than blending over it. SourceOver is then restored
// so that later drawing blends.
void Canvas::Clear(Argb colour) {
    if (direct_ && (colour >> 24) == 0xFF) {
        FillPixels(QRect(0, 0, width_, height_), colour);
        return;
    }
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(0, 0, width_, height_, ToColor(colour));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Rectangles with no width or height draw nothing. Solid brushes on a direct target go through
// FillPixels, which blends as the painter does.
void Canvas::Fill(const QRect& rect, const Brush& brush) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    if (direct_ && brush.isSolid()) {
        FillPixels(rect, brush.colour());
        return;
    }
    SyncHints();
    painter_.fillRect(rect, brush.ToQt());
}

void Canvas::Outline(const QRect& rect, const Pen& pen) {
    // A thin solid line without anti-aliasing covers exactly the pixels it runs through, as
    // long as the painter need not cut it: a cut outline loses its bottom-right corner.
    if (direct_ && !antialiasing_ && pen.brush.isSolid() && !pen.dashed && pen.width <= 1 &&
        rect.width() > 0 && rect.height() > 0 && (pen.brush.colour() >> 24) == 0xFF &&
        Inside(rect.adjusted(0, 0, 1, 1))) {
        // QPainter's one-pixel outline of a w x h rectangle covers w + 1 by h + 1 pixels. The top
        // and bottom rows take the corners, and the sides fill the rows between, so no pixel is
        // written twice. For (10, 10, 4, 3), rows 10 and 13 cover x 10 ... 14, and columns 10 and
        // 14 cover y 11 ... 12.
        const Argb colour = pen.brush.colour();
        const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
        FillPixels(QRect(x, y, w + 1, 1), colour);
        FillPixels(QRect(x, y + h, w + 1, 1), colour);
        FillPixels(QRect(x, y + 1, 1, h - 1), colour);
        FillPixels(QRect(x + w, y + 1, 1, h - 1), colour);
        return;
    }
    SyncHints();
    UsePen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(rect);
}

// No pen is set, so only the interior is painted, with odd-even filling for self-crossing
// polygons.
void Canvas::Fill(std::span<const QPoint> polygon, const Brush& brush) {
    SyncHints();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush.ToQt());
    painter_.drawPolygon(polygon.data(), static_cast<int>(polygon.size()), Qt::OddEvenFill);
}

void Canvas::Outline(std::span<const QPoint> polygon, const Pen& pen) {
    SyncHints();
    UsePen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(polygon.data(), static_cast<int>(polygon.size()), Qt::OddEvenFill);
}

// Antialiased, solid, undashed lines on an RGB32 target at ratio 1 are drawn by SmoothLine. That
// path does not need a cache, only pixels_, which every RGB32 target sets. All other lines go
// through the painter with flat caps.
void Canvas::Line(QPoint from, QPoint to, const Pen& pen) {
    if (antialiasing_ && pen.brush.isSolid() && !pen.dashed && pen.width >= 1 &&
        target_.format() == QImage::Format_RGB32 && target_.devicePixelRatio() == 1.0) {
        SmoothLine(from, to, pen.width, pen.brush.colour());
        return;
    }
    SyncHints();
    UsePen(pen);
    painter_.drawLine(from, to);
}

namespace {

// The range of X where a * X + b lies within [low, high], intersected with [from, to].
void Confine(double a, double b, double low, double high, double& from, double& to) {
    // When `a` is nearly zero, the value is the constant b. If b lies outside the range, the
    // interval is emptied by making `to` smaller than `from`. Example: a = 2, b = 1, range [-1, 3]
    // gives X in [-1, 1].
    if (std::abs(a) < 1e-12) {
        if (b < low || b > high) {
            to = from - 1;
        }
        return;
    }
    double x1 = (low - b) / a, x2 = (high - b) / a;
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    from = std::max(from, x1);
    to = std::min(to, x2);
}

// A pixel row or column near `at`, kept within -1 ... size so that it converts safely.
int PixelIndex(double at, int size) {
    // Clamping before the cast keeps coordinates near the 32-bit limits from overflowing the int
    // conversion. The values -1 and size mean "off the picture", and callers clamp them further.
    return static_cast<int>(std::clamp(at, -1.0, static_cast<double>(size)));
}

// Source-over of `colour` at `alpha` (0 ... 255) onto an opaque pixel, two channels at a time.
uint32_t Blend(uint32_t pixel, Argb colour, uint32_t alpha) {
    // Red and blue share one 32-bit word, 16 bits apart, so one multiply handles both; green goes
    // through the same routine alone. The result is always opaque.
    const uint32_t keep = 255 - alpha;
    // Channels in bits 0-7 and 16-23 of c and d.
    auto mix = [&](uint32_t c, uint32_t d) {
        uint32_t t = c * alpha + d * keep;
        // Adding t / 256 and then 128 before the shift divides by 255 with rounding. For alpha 255
        // and channel 0xFF: 65025 + 254 + 128 = 65407, and 65407 >> 8 = 255.
        t += ((t >> 8) & 0x00FF00FFu) + 0x00800080u;  // t / 255, rounded, in both channels
        return (t >> 8) & 0x00FF00FFu;
    };
    return 0xFF000000u | mix(colour & 0x00FF00FFu, pixel & 0x00FF00FFu) |
           (mix((colour >> 8) & 0xFFu, (pixel >> 8) & 0xFFu) << 8);
}

}  // namespace

// A pixel is the unit square right and below its integer corner. Its coverage is estimated
// from its centre: full within the pen's half width of the axis and between the flat ends,
// falling off linearly over the half pixel beyond.
void Canvas::SmoothLine(QPointF from, QPointF to, double width, Argb colour) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // The negated test also rejects a NaN length.
    if (!(length > 0) || !std::isfinite(length)) {
        return;  // a line without length shows nothing with flat ends
    }
    const double ux = dx / length, uy = dy / length;  // along the line
    const double nx = -uy, ny = ux;                   // across it
    // Coverage reaches zero half a pixel beyond the half width: a 3-pixel pen gives a reach of 2.
    const double reach = width / 2 + 0.5;
    const double top = std::min(from.y(), to.y()) - reach - 1;
    const double bottom = std::max(from.y(), to.y()) + reach + 1;
    const int yFirst = PixelIndex(std::floor(top), height_);
    const int yLast = PixelIndex(std::ceil(bottom), height_);
    const uint32_t alpha = colour >> 24;
    // Only rows inside the picture are visited, however far the line's ends lie outside it.
    for (int y = std::max(yFirst, 0); y <= std::min(yLast, height_ - 1); ++y) {
        const double cy = y + 0.5 - from.y();
        // Pixel centres X = x + 0.5 - from.x() where the pixel can be touched at all.
        double first = -1e18, last = 1e18;
        // The two calls narrow the row to the pixels whose centres lie within reach across the
        // line and within -0.5 ... length + 0.5 along it. Work therefore follows the pixels
        // covered, even for a line billions of pixels long.
        Confine(nx, cy * ny, -reach, reach, first, last);
        Confine(ux, cy * uy, -0.5, length + 0.5, first, last);
        if (first > last) {
            continue;
        }
        const int xFirst = std::max(PixelIndex(std::floor(first + from.x() - 0.5), width_), 0);
        const int xLast =
            std::min(PixelIndex(std::ceil(last + from.x() - 0.5), width_), width_ - 1);
        uint32_t* row = Row(y);
        const double cx = xFirst + 0.5 - from.x();
        // Stepping one pixel right adds nx across and ux along, so the projections are updated
        // rather than recomputed.
        double across = cx * nx + cy * ny;
        double along = cx * ux + cy * uy;
        for (int x = xFirst; x <= xLast; ++x, across += nx, along += ux) {
            // Example: a reach of 2 with a centre 1.2 across gives 0.8. A centre 0.3 before the
            // start gives 0.2 along, so the coverage is 0.16.
            const double coverage = std::clamp(reach - std::abs(across), 0.0, 1.0) *
                                    std::clamp(std::min(along, length - along) + 0.5, 0.0, 1.0);
            // A result of 255 means an opaque colour and full coverage, so the pixel is simply
            // replaced.
            const auto a = static_cast<uint32_t>(alpha * coverage + 0.5);
            if (a == 255) {
                row[x] = colour;  // what blending at full alpha gives
            } else if (a != 0) {
                row[x] = Blend(row[x], colour, a);
            }
        }
    }
}

// Only recorded here. The painter takes the setting at its next SyncHints, while the direct paths
// read it at once.
void Canvas::SetAntialiasing(bool on) {
    antialiasing_ = on;
}

bool Canvas::Inside(const QRect& rect) const {
    return rect.left() >= 0 && rect.top() >= 0 && rect.right() < width_ && rect.bottom() < height_;
}

void Canvas::SyncHints() {
    if (painterAntialiasing_ != antialiasing_) {
        painterAntialiasing_ = antialiasing_;
        painter_.setRenderHint(QPainter::Antialiasing, antialiasing_);
    }
}

// Source-over of a solid colour as the painter blends it: the colour premultiplied, plus each
// channel of the pixel scaled by 255 - alpha with rounding.
void Canvas::FillPixels(QRect rect, Argb colour) {
    // The rectangle is clipped to the picture. A fully transparent colour changes nothing, and
    // opaque rows are written without blending.
    rect &= QRect(0, 0, width_, height_);
    const uint32_t alpha = colour >> 24;
    if (rect.isEmpty() || alpha == 0) {
        return;
    }
    const uint32_t keep = 255 - alpha;
    const uint32_t premultiplied = qPremultiply(colour);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        uint32_t* row = Row(y) + rect.left();
        if (alpha == 255) {
            std::fill_n(row, rect.width(), colour);
            continue;
        }
        for (int x = 0; x < rect.width(); ++x) {
            // Red and blue, then alpha and green, are scaled by keep and divided by 255 with
            // rounding, as in Blend. Alpha and green stay in their own byte positions, so they
            // need no shift back. Example: 0x80FF0000 over white gives 0x80 + 127 = 0xFF red and
            // 127 for green and blue, so 0xFFFF7F7F.
            uint32_t rb = (row[x] & 0x00FF00FFu) * keep;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
            uint32_t ag = ((row[x] >> 8) & 0x00FF00FFu) * keep;
            ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
            row[x] = premultiplied + (ag | rb);
        }
    }
}

// Rows are copied without blending, so the picture must hold 32-bit pixels. Clipping to the target
// and offsetting by `at` allow the picture to start left of or above the target.
void Canvas::CopyPixels(const QImage& picture, QPoint at) {
    const QRect shown = QRect(at, picture.size()) & QRect(0, 0, width_, height_);
    if (shown.isEmpty()) {
        return;
    }
    const auto bytes = static_cast<size_t>(shown.width()) * sizeof(uint32_t);
    const uchar* source = picture.constBits();
    const qsizetype sourceLine = picture.bytesPerLine();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source + (y - at.y()) * sourceLine) +
                           (shown.left() - at.x());
        std::memcpy(Row(y) + shown.left(), from, bytes);
    }
}

// Uses the static text's size when a text cache exists, and otherwise the font's advance and line
// height.
QSizeF Canvas::MeasureText(const QString& text, const QFont& font) {
    if (texts_ != nullptr) {
        return texts_->Size(text, font);
    }
    UseFont(font);
    const QFontMetricsF metrics = painter_.fontMetrics();
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QSizeF Canvas::LargestCharacter(const QFont& font) {
    SyncHints();
    UseFont(font);
    const QFontMetricsF metrics = painter_.fontMetrics();
    return {metrics.maxWidth(), metrics.height()};
}

void Canvas::Text(const QString& text, const QFont& font, QPointF topLeft, Argb colour) {
    SyncHints();
    UseFont(font);
    painter_.setPen(ToColor(colour));
    if (texts_ != nullptr) {
        painter_.drawStaticText(topLeft, texts_->Get(text, font));
        return;
    }
    const QFontMetricsF metrics = painter_.fontMetrics();
    // drawText places the baseline, so the ascent moves the text's top to topLeft, as
    // drawStaticText does.
    painter_.drawText(topLeft + QPointF(0, metrics.ascent()), text);
}

bool Canvas::CanKeepLabel(const QRect& box, Argb boxColour, Argb outline) const {
    // These mirror the direct Fill and Outline paths: a non-empty box, an opaque box colour, and
    // no outline or an opaque one whose one-pixel-larger rectangle lies fully in the picture.
    return direct_ && box.width() > 0 && box.height() > 0 && (boxColour >> 24) == 0xFF &&
           (outline == 0 || ((outline >> 24) == 0xFF && Inside(box.adjusted(0, 0, 1, 1))));
}

LabelCache::Entry* Canvas::LabelEntry(const QString& text, const QFont& font) {
    if (labels_ == nullptr) {
        return nullptr;
    }
    // Gives null without a label cache or once the label limit is reached.
    return labels_->Lookup(text, font, [&] { return MeasureText(text, font); });
}

Canvas::LabelText Canvas::MeasureLabelText(const QString& text, const QFont& font) {
    // The entry goes back with the size, so a later BoxedText on the same text skips the lookup,
    // and its size is measured only once.
    if (LabelCache::Entry* entry = LabelEntry(text, font)) {
        return {entry->size, entry};
    }
    return {MeasureText(text, font), nullptr};
}

const LabelCache::Label* Canvas::KeptLabel(const QRect& box, Argb boxColour, Argb outline,
                                           const QString& text, const QFont& font,
                                           QPoint topLeft, Argb colour, bool withPicture,
                                           LabelCache::Entry* entry) {
    if (!CanKeepLabel(box, boxColour, outline)) {
        return nullptr;
    }
    if (entry == nullptr) {
        entry = LabelEntry(text, font);
        if (entry == nullptr) {
            return nullptr;
        }
    }
    // The text position is stored relative to the box, so one painted picture serves the same
    // label anywhere.
    const LabelCache::Key key{text, colour, boxColour, outline, box.size(), topLeft - box.topLeft()};
    return labels_->Find(*entry, key, withPicture,
                         [&](const LabelCache::Key& k) { return PaintLabel(k, font); });
}

bool Canvas::BoxedTextStaysInside(const QRect& box, Argb boxColour, Argb outline,
                                  const QString& text, const QFont& font, QPoint topLeft,
                                  Argb colour, LabelCache::Entry* entry) {
    // Needs no picture, but a label met for the first time is still painted once so that `fits` is
    // known.
    const LabelCache::Label* label =
        KeptLabel(box, boxColour, outline, text, font, topLeft, colour, false, entry);
    return label != nullptr && label->fits;
}

void Canvas::BoxedText(const QRect& box, Argb boxColour, Argb outline, const QString& text,
                       const QFont& font, QPoint topLeft, Argb colour, LabelCache::Entry* entry) {
    const LabelCache::Label* label =
        KeptLabel(box, boxColour, outline, text, font, topLeft, colour, true, entry);
    // Otherwise it paints through the ordinary calls, the same ones PaintLabel uses, so both ways
    // give the same pixels.
    if (label != nullptr && !label->picture.isNull()) {
        CopyPixels(label->picture, box.topLeft());
        return;
    }
    Fill(box, boxColour);
    if (outline != 0) {
        Outline(box, Pen{outline});
    }
    Text(text, font, topLeft, colour);
}

namespace {

// Whether every pixel of the picture outside `inside` is still `ground`.
bool OnlyInside(const QImage& picture, const QRect& inside, Argb ground) {
    const int width = picture.width(), height = picture.height();
    auto untouched = [&](const uint32_t* row, int from, int to) {
        // ORing in an opaque alpha makes the comparison ignore the stored alpha byte.
        return std::all_of(row + from, row + to, [&](uint32_t p) { return (p | 0xFF000000u) == ground; });
    };
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        const bool beside = y < inside.top() || y > inside.bottom();
        if (beside ? !untouched(row, 0, width)
                   : !untouched(row, 0, inside.left()) ||
                         !untouched(row, inside.right() + 1, width)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The label painted as the painter paints it, over black and over white with room around it:
// kept only when the text left the room around the box untouched on both.
QImage Canvas::PaintLabel(const LabelCache::Key& key, const QFont& font) {
    // The label is painted twice, over black and then over white, so that a text pixel that
    // happens to match one ground still shows on the other. The margin catches glyphs that
    // overhang the box, and an outline makes the box one pixel larger. The reference canvas has no
    // label cache, so it paints through the painter, as an uncached label is painted.
    const int m = kLabelMargin;
    const QSize size = key.box + QSize(key.outline != 0 ? 1 : 0, key.outline != 0 ? 1 : 0);
    const QRect inside(QPoint(m, m), size);
    QImage painted;
    for (const Argb ground : {0xFF000000u, 0xFFFFFFFFu}) {
        painted = QImage(size + QSize(2 * m, 2 * m), QImage::Format_RGB32);
        painted.fill(ground);
        {
            Canvas reference(painted, texts_);
            reference.Fill(QRect(QPoint(m, m), key.box), key.boxColour);
            if (key.outline != 0) {
                reference.Outline(QRect(QPoint(m, m), key.box), Pen{key.outline});
            }
            reference.Text(key.text, font, QPoint(m, m) + key.textOffset, key.textColour);
        }
        // The reference canvas's block has ended, so its painter has finished with the picture
        // before the pixels are read.
        if (!OnlyInside(painted, inside, ground)) {
            return {};
        }
    }
    // Only box pixels are copied, so the ground left over from the white pass does not matter.
    return painted.copy(inside);
}

void Canvas::Picture(const QImage& picture, const QRect& into) {
    SyncHints();
    painter_.drawImage(into, picture);
}

void Canvas::UsePen(const Pen& pen) {
    // Flat caps and miter joins; a dashed pen alternates three widths drawn and one left out.
    QPen qpen(pen.brush.ToQt(), pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (pen.dashed) {
        qpen.setDashPattern(kDashPattern);
    }
    painter_.setPen(qpen);
}

void Canvas::UseFont(const QFont& font) {
    // The font is set only when it differs from the painter's current font.
    if (painter_.font() != font) {
        painter_.setFont(font);
    }
}

// Adds `amount` to red, green and blue, capping each at 255 and keeping alpha. For example,
// 0xFF80F0A0 with 32 gives 0xFFA0FFC0.
Argb Lighten(Argb colour, int amount) {
    auto channel = [&](int shift) {
        const int c = static_cast<int>((colour >> shift) & 0xFF);
        return static_cast<Argb>(std::min(c + amount, 255)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Moves each channel the fraction f of the way toward 255, truncating. For f = 0.8, channel 0x80
// becomes 204 + 25.6, which truncates to 229.
Argb Whiten(Argb colour, double f) {
    auto channel = [&](int shift) {
        const double c = static_cast<double>((colour >> shift) & 0xFF);
        return static_cast<Argb>(static_cast<int>(f * 255 + (1 - f) * c)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

}  // namespace trovik::plotara
