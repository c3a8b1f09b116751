/*
 * Occupies the global pool's only thread with a task blocked on a semaphore.
 */
#include "support/held_thread_pool.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QThreadPool>

namespace morvik::testing {

HeldThreadPool::HeldThreadPool() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    holder_ = QtConcurrent::run([this] { held_.acquire(); });
}

// Releasing first lets the holder task finish before held_, which it uses, is destroyed.
HeldThreadPool::~HeldThreadPool() {
    release();
    QThreadPool::globalInstance()->setMaxThreadCount(threads_);
}

void HeldThreadPool::release() {
    if (released_) return;
    released_ = true;
    held_.release();
    holder_.waitForFinished();
}

} // namespace morvik::testing
