/*
 * Chains start-up steps into one future. `run` moves the steps, the context and the promise into a
 * shared `Run`, and `runFrom` works through them: a step that is already finished is checked
 * within the loop, while an unfinished one leaves the rest to a continuation that enters `runFrom`
 * again at the next index. The promise is finished after the last step or at the first error.
 */
#include "app/core/desktop/desktop_startup_sequence.h"

#include "app/core/async/future_outcome.h"
#include "app/core/utils/exception_text.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QPromise>

#include <exception>

namespace morvik {

namespace {

// Shared between the loop and the continuation of a waited step, so it outlives the call that
// created it.
struct Run {
    std::vector<DesktopStartupStep> steps;
    QObject* context = nullptr;
    DesktopStartupSequence::StepStarted stepStarted;
    QPromise<void> finished;

    void fail(const QString& error) {
        finished.setException(std::make_exception_ptr(AsyncFailure(error)));
        finished.finish();
    }
};

void runFrom(const std::shared_ptr<Run>& run, std::size_t next) {
    for (; next < run->steps.size(); ++next) {
        const DesktopStartupStep& step = run->steps[next];
        // Counted from one: index 0 is told as "1 <name>".
        if (run->stepStarted) run->stepStarted(QString::number(next + 1) + u' ' + step.name);
        QFuture<void> running;
        try {
            running = step.run();
        } catch (...) {
            run->fail(exceptionText(std::current_exception()));
            return;
        }
        // Only unfinished futures leave the loop, so a long row of immediate steps does not deepen
        // the call stack.
        if (!running.isFinished()) {
            whenFinished<void>(running, run->context, [run, next](const QFuture<void>& waited) {
                if (const auto outcome = futureOutcome(waited); !outcome)
                    run->fail(outcome.failure().message);
                else
                    runFrom(run, next + 1);
            });
            return;
        }
        if (const auto outcome = futureOutcome(running); !outcome) {
            run->fail(outcome.failure().message);
            return;
        }
    }
    run->finished.finish();
}

} // namespace

QFuture<void> DesktopStartupSequence::run(std::vector<DesktopStartupStep> steps, QObject* context,
                                          StepStarted stepStarted) {
    auto sequence = std::make_shared<Run>();
    sequence->steps = std::move(steps);
    sequence->context = context;
    sequence->stepStarted = std::move(stepStarted);
    sequence->finished.start();
    QFuture<void> finished = sequence->finished.future();
    // Completes the whole run before returning when no step has to be waited for.
    runFrom(sequence, 0);
    return finished;
}

QFuture<void> DesktopStartupSequence::done() {
    return QtFuture::makeReadyFuture();
}

QFuture<void> DesktopStartupSequence::now(const std::function<void()>& body) {
    // An exception from `body` leaves this call directly; `runFrom` catches it as a throwing step.
    body();
    return done();
}

} // namespace morvik
