#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace trovik::demo {

// The application's own picture, drawn here: a small map with a route through three nodes.
QPixmap ApplicationPicture(QSize size);
QIcon ApplicationIcon();

}  // namespace trovik::demo
