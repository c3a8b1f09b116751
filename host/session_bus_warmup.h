#pragma once

#include <functional>
#include <memory>

class QThread;

namespace morvik {

// Connects the process to the desktop session's message bus on a thread of its own, as soon as the
// program starts. Qt's accessibility bridge asks for that bus on the GUI thread when the event loop
// starts, and the process's first request blocks its caller until the bus is reached; where the session
// has no bus, until the bus library's start of one has failed, which forks the whole process (the longer
// the more memory it holds: with a large data folder loaded, tens of milliseconds). Made early and off
// the GUI thread, the connection is there when the bridge asks, and that request returns at once.
class SessionBusWarmup final {
public:
    // `connect` makes the connection (the session bus's, unless a test gives its own); it runs on the
    // warm-up's thread, which starts at once.
    explicit SessionBusWarmup(std::function<void()> connect = connectSessionBus);
    // Waits for the connection attempt to end.
    ~SessionBusWarmup();

    SessionBusWarmup(const SessionBusWarmup&) = delete;
    SessionBusWarmup& operator=(const SessionBusWarmup&) = delete;

    static void connectSessionBus();

private:
    std::unique_ptr<QThread> thread_;
};

} // namespace morvik
