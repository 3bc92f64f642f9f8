#include "Canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace trovik::plotara {

namespace {

QColor ToColor(Argb colour) {
    return QColor::fromRgba(colour);
}

// Dashes three pen widths long with gaps of one, the usual dash style of a frame line.
const QList<qreal> kDashPattern = {3.0, 1.0};

}  // namespace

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
    linear.setSpread(QGradient::RepeatSpread);
    return QBrush(linear);
}

const QStaticText& TextCache::Get(const QString& text, const QFont& font) {
    constexpr size_t kMaxFonts = 8;
    constexpr qsizetype kMaxTextsPerFont = 8192;
    if (thread_ != QThread::currentThread()) {
        fonts_.clear();
        thread_ = QThread::currentThread();
    }
    auto slot = std::find_if(fonts_.begin(), fonts_.end(),
                             [&](const FontTexts& entry) { return entry.font == font; });
    if (slot == fonts_.end()) {
        if (fonts_.size() == kMaxFonts) {
            fonts_.clear();
        }
        slot = fonts_.insert(fonts_.end(), FontTexts{font, {}});
    }
    auto found = slot->texts.constFind(text);
    if (found != slot->texts.constEnd()) {
        return *found;
    }
    if (slot->texts.size() == kMaxTextsPerFont) {
        slot->texts.clear();
    }
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return *slot->texts.insert(text, laidOut);
}

Canvas::Canvas(QImage& target, TextCache* texts)
    : target_(target),
      painter_(&target),
      texts_(texts),
      width_(target.width()),
      height_(target.height()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void Canvas::Clear(Argb colour) {
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(0, 0, width_, height_, ToColor(colour));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::Fill(const QRect& rect, const Brush& brush) {
    if (rect.width() > 0 && rect.height() > 0) {
        painter_.fillRect(rect, brush.ToQt());
    }
}

void Canvas::Outline(const QRect& rect, const Pen& pen) {
    UsePen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(rect);
}

void Canvas::Fill(std::span<const QPoint> polygon, const Brush& brush) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush.ToQt());
    painter_.drawPolygon(polygon.data(), static_cast<int>(polygon.size()), Qt::OddEvenFill);
}

void Canvas::Outline(std::span<const QPoint> polygon, const Pen& pen) {
    UsePen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(polygon.data(), static_cast<int>(polygon.size()), Qt::OddEvenFill);
}

void Canvas::Line(QPoint from, QPoint to, const Pen& pen) {
    if (antialiasing_ && pen.brush.isSolid() && !pen.dashed && pen.width >= 1 &&
        target_.format() == QImage::Format_RGB32) {
        SmoothLine(from, to, pen.width, pen.brush.colour());
        return;
    }
    UsePen(pen);
    painter_.drawLine(from, to);
}

namespace {

// The range of X where a * X + b lies within [low, high], intersected with [from, to].
void Confine(double a, double b, double low, double high, double& from, double& to) {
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
    return static_cast<int>(std::clamp(at, -1.0, static_cast<double>(size)));
}

// Source-over of `colour` at `alpha` (0 ... 255) onto an opaque pixel, two channels at a time.
uint32_t Blend(uint32_t pixel, Argb colour, uint32_t alpha) {
    const uint32_t keep = 255 - alpha;
    // Channels in bits 0-7 and 16-23 of c and d.
    auto mix = [&](uint32_t c, uint32_t d) {
        uint32_t t = c * alpha + d * keep;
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
    if (!(length > 0) || !std::isfinite(length)) {
        return;  // a line without length shows nothing with flat ends
    }
    const double ux = dx / length, uy = dy / length;  // along the line
    const double nx = -uy, ny = ux;                   // across it
    const double reach = width / 2 + 0.5;
    const double top = std::min(from.y(), to.y()) - reach - 1;
    const double bottom = std::max(from.y(), to.y()) + reach + 1;
    const int yFirst = PixelIndex(std::floor(top), height_);
    const int yLast = PixelIndex(std::ceil(bottom), height_);
    const uint32_t alpha = colour >> 24;
    for (int y = std::max(yFirst, 0); y <= std::min(yLast, height_ - 1); ++y) {
        const double cy = y + 0.5 - from.y();
        // Pixel centres X = x + 0.5 - from.x() where the pixel can be touched at all.
        double first = -1e18, last = 1e18;
        Confine(nx, cy * ny, -reach, reach, first, last);
        Confine(ux, cy * uy, -0.5, length + 0.5, first, last);
        if (first > last) {
            continue;
        }
        const int xFirst = std::max(PixelIndex(std::floor(first + from.x() - 0.5), width_), 0);
        const int xLast =
            std::min(PixelIndex(std::ceil(last + from.x() - 0.5), width_), width_ - 1);
        auto* row = reinterpret_cast<uint32_t*>(target_.scanLine(y));
        const double cx = xFirst + 0.5 - from.x();
        double across = cx * nx + cy * ny;
        double along = cx * ux + cy * uy;
        for (int x = xFirst; x <= xLast; ++x, across += nx, along += ux) {
            const double coverage = std::clamp(reach - std::abs(across), 0.0, 1.0) *
                                    std::clamp(std::min(along, length - along) + 0.5, 0.0, 1.0);
            const auto a = static_cast<uint32_t>(alpha * coverage + 0.5);
            if (a != 0) {
                row[x] = Blend(row[x], colour, a);
            }
        }
    }
}

void Canvas::SetAntialiasing(bool on) {
    antialiasing_ = on;
    painter_.setRenderHint(QPainter::Antialiasing, on);
}

QSizeF Canvas::MeasureText(const QString& text, const QFont& font) {
    if (texts_ != nullptr) {
        return texts_->Get(text, font).size();
    }
    UseFont(font);
    const QFontMetricsF metrics = painter_.fontMetrics();
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QSizeF Canvas::LargestCharacter(const QFont& font) {
    UseFont(font);
    const QFontMetricsF metrics = painter_.fontMetrics();
    return {metrics.maxWidth(), metrics.height()};
}

void Canvas::Text(const QString& text, const QFont& font, QPointF topLeft, Argb colour) {
    UseFont(font);
    painter_.setPen(ToColor(colour));
    if (texts_ != nullptr) {
        painter_.drawStaticText(topLeft, texts_->Get(text, font));
        return;
    }
    const QFontMetricsF metrics = painter_.fontMetrics();
    painter_.drawText(topLeft + QPointF(0, metrics.ascent()), text);
}

void Canvas::Picture(const QImage& picture, const QRect& into) {
    painter_.drawImage(into, picture);
}

void Canvas::UsePen(const Pen& pen) {
    QPen qpen(pen.brush.ToQt(), pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (pen.dashed) {
        qpen.setDashPattern(kDashPattern);
    }
    painter_.setPen(qpen);
}

void Canvas::UseFont(const QFont& font) {
    if (painter_.font() != font) {
        painter_.setFont(font);
    }
}

Argb Lighten(Argb colour, int amount) {
    auto channel = [&](int shift) {
        const int c = static_cast<int>((colour >> shift) & 0xFF);
        return static_cast<Argb>(std::min(c + amount, 255)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

Argb Whiten(Argb colour, double f) {
    auto channel = [&](int shift) {
        const double c = static_cast<double>((colour >> shift) & 0xFF);
        return static_cast<Argb>(static_cast<int>(f * 255 + (1 - f) * c)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

}  // namespace trovik::plotara
