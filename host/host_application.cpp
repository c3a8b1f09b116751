#include "host/host_application.h"

#include <cstdio>
#include <exception>

namespace morvik {

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Morvik"));
    setApplicationName(QStringLiteral("Morvik School ERP"));
    setApplicationVersion(QStringLiteral("3.0.0+1"));
    // The installed desktop entry, so that the desktop shows its name and icon for the window.
    setDesktopFileName(QStringLiteral("com.morvik.SchoolERP"));
}

bool HostApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (errorHandler_) {
            errorHandler_(std::current_exception(), receiver);
        } else {
            std::fputs("[HOST] an exception escaped an event handler\n", stderr);
        }
        return false;
    }
}

} // namespace morvik
