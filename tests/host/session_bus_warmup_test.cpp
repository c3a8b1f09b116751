#include "host/session_bus_warmup.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <atomic>
#include <chrono>
#include <semaphore>

namespace morvik {
namespace {

TEST(SessionBusWarmup, ConnectsOnAThreadOfItsOwnAndIsWaitedForWhenItEnds) {
    std::binary_semaphore gate(0);
    std::atomic<QThread*> connectedOn = nullptr;
    std::atomic<bool> finished = false;
    {
        const SessionBusWarmup warmup([&] {
            connectedOn = QThread::currentThread();
            // Run on the caller's thread, the connection would hold it here: the bound only keeps such
            // a fault from hanging the test.
            if (!gate.try_acquire_for(std::chrono::seconds(30))) return;
            finished = true;
        });
        gate.release(); // the constructor has returned while the connection is still being made
    }
    EXPECT_TRUE(finished);
    EXPECT_NE(connectedOn.load(), nullptr);
    EXPECT_NE(connectedOn.load(), QThread::currentThread());
}

} // namespace
} // namespace morvik
