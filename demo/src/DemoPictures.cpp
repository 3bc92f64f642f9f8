/*
 * Draws the application's picture with QPainter on a 32-unit grid that is scaled to any requested
 * size. It also builds the window icon from that picture at three sizes.
 */
#include "DemoPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace trovik::demo {

QPixmap ApplicationPicture(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing works in 32 by 32 units, so a 64-pixel side doubles every coordinate and pen width.
    painter.scale(size.width() / 32.0, size.height() / 32.0);
    painter.setPen(QPen(QColor(0, 0, 120), 1.0));
    painter.setBrush(QColor(214, 232, 214));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    const QPointF nodes[] = {{7, 24}, {15, 9}, {25, 19}, {22, 27}};
    painter.setPen(QPen(QColor(120, 120, 120), 1.2));
    painter.drawLine(nodes[0], nodes[3]);
    painter.drawLine(nodes[1], nodes[3]);
    painter.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(nodes, 3);
    painter.setPen(QPen(QColor(0, 0, 120), 1.0));
    painter.setBrush(QColor(255, 210, 0));
    // The nodes are drawn last so their discs cover the ends of the lines.
    for (const QPointF& node : nodes) {
        painter.drawEllipse(node, 2.6, 2.6);
    }
    return picture;
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int side : {16, 32, 64}) {
        icon.addPixmap(ApplicationPicture({side, side}));
    }
    return icon;
}

}  // namespace trovik::demo
