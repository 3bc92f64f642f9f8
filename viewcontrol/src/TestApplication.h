#pragma once

#include <QApplication>

namespace trovik::plotara {

// Widgets, fonts and timers need the application object; tests create it once and keep it.
inline void EnsureTestApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "viewcontrol_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

}  // namespace trovik::plotara
