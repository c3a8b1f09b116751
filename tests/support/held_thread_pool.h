#pragma once

#include <QtCore/QFuture>
#include <QtCore/QSemaphore>

namespace morvik::testing {

// Holds the global thread pool to one thread and keeps that thread busy until release(), so that work
// started on the pool meanwhile cannot have run yet; the pool gets its thread count back when this ends.
class HeldThreadPool {
public:
    HeldThreadPool();
    ~HeldThreadPool();
    HeldThreadPool(const HeldThreadPool&) = delete;
    HeldThreadPool& operator=(const HeldThreadPool&) = delete;

    // Frees the pool's thread for the work waiting on it (once; later calls do nothing).
    void release();

private:
    int threads_;
    QSemaphore held_;
    QFuture<void> holder_;
    bool released_ = false;
};

} // namespace morvik::testing
