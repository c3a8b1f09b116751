#pragma once

#include "morvik/platform/engine_context.h"

#include <QtWidgets/QApplication>

namespace morvik {

// The process's Qt application. An exception that escapes an event handler is handed to the error
// handler the application installed, instead of ending the process.
class HostApplication final : public QApplication {
public:
    HostApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setEventErrorHandler(EngineContext::EventErrorHandler handler) { errorHandler_ = std::move(handler); }

private:
    EngineContext::EventErrorHandler errorHandler_;
};

} // namespace morvik
