#include "plotara/CPlotara.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "PlotaraView.h"

// The widget is a shell: Qt's events go to the view, the view's frames come back through
// ShowFrame, and every member is the view's.
namespace trovik::plotara {

CPlotara::CPlotara(QWidget* parent)
    : QWidget(parent),
      view_(std::make_unique<PlotaraView>(ViewWindow{this, [this] { update(); }})) {
    // Every frame is painted whole off-screen, so the window system need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hovering shows what lies under the pointer.
    setMouseTracking(true);
}

CPlotara::~CPlotara() = default;

// ---- Window events ----

void CPlotara::paintEvent(QPaintEvent* event) {
    const QImage& frame = view_->backBuffer();
    if (frame.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), frame,
                      QRectF(event->rect().topLeft() * frame.devicePixelRatio(),
                             event->rect().size() * frame.devicePixelRatio()));
}

void CPlotara::resizeEvent(QResizeEvent* event) {
    view_->Resize(event->size().width(), event->size().height(), devicePixelRatio());
}

void CPlotara::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        view_->Press(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::mouseMoveEvent(QMouseEvent* event) {
    view_->Move(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
    event->accept();
}

void CPlotara::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        view_->Release();
    }
    event->accept();
}

void CPlotara::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        view_->DoubleClick(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::leaveEvent(QEvent* event) {
    view_->Leave();
    event->accept();
}

// ---- Beyond the interface ----

void CPlotara::Redraw() {
    view_->Redraw();
}

void CPlotara::RefreshMiniMap() {
    view_->RefreshMiniMap();
}

bool CPlotara::SavePicture(const std::u16string& fileName, PictureFormat format, QString* whyNot) {
    return view_->SavePicture(fileName, format, whyNot);
}

const mapdata::CMapScene& CPlotara::scene() const {
    return view_->scene();
}

const QImage& CPlotara::backBuffer() const {
    return view_->backBuffer();
}

QString CPlotara::statusBarText() const {
    return view_->statusBarText();
}

size_t CPlotara::undoCount() const {
    return view_->undoCount();
}

bool CPlotara::waitTimerRunning() const {
    return view_->waitTimerRunning();
}

uint64_t CPlotara::framesPainted() const {
    return view_->framesPainted();
}

// ---- IPlotara, each member the view's ----

// Definitions of the listed members that hand the call to the view.
#define FORWARD_METHOD(id, Result, Name, parameters, arguments, qualifier) \
    Result CPlotara::Name parameters qualifier {                           \
        return view_->Name arguments;                                      \
    }
#define FORWARD_PROPERTY(id, Type, name, setName, argument) \
    FORWARD_METHOD(id, Type, name, (), (), const)           \
    FORWARD_METHOD(id, void, setName, (automation::In<Type> argument), (argument), )
#define FORWARD_READONLY(id, Type, name, qualifier) \
    FORWARD_METHOD(id, Type, name, (), (), qualifier)
#define FORWARD_LOCAL(Result, Name, parameters, arguments) \
    FORWARD_METHOD(0, Result, Name, parameters, arguments, )

TROVIK_IPLOTARA_MEMBERS(FORWARD_METHOD, FORWARD_PROPERTY, FORWARD_READONLY, FORWARD_LOCAL)

#undef FORWARD_METHOD
#undef FORWARD_PROPERTY
#undef FORWARD_READONLY
#undef FORWARD_LOCAL

}  // namespace trovik::plotara
