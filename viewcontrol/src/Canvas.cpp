#include "Canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPen>
#include <QPolygon>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <exception>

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
    : painter_(&target), texts_(texts), width_(target.width()), height_(target.height()) {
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
    UsePen(pen);
    painter_.drawLine(from, to);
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

void PaintInOneThread(const std::function<void()>& paint) {
    QSemaphore done;
    std::exception_ptr failure;
    auto task = [&] {
        try {
            paint();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || !pool->tryStart(task)) {
        paint();
        return;
    }
    done.acquire();
    if (failure) {
        std::rethrow_exception(failure);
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
