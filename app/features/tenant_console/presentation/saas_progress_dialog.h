#pragma once

#include "app/core/async/future_outcome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <type_traits>
#include <utility>

namespace morvik {

namespace detail {
template <class T> struct IsQFuture : std::false_type {};
template <class T> struct IsQFuture<QFuture<T>> : std::true_type { using Result = T; };
} // namespace detail

// A centred progress indicator over the screen while a long operation runs. Neither Escape nor a click
// beside it closes it: only `finish`, once the operation has answered.
class SaasProgressDialog final : public QDialog {
    Q_OBJECT

public:
    explicit SaasProgressDialog(QWidget* parent = nullptr);

    void finish();
    void reject() override;

private:
    bool finishing_ = false;
};

// Runs `work` behind a progress dialog over `screen`, on the next turn of the event loop so that the
// dialog shows first, then hands its answer to `done` - unless the screen went meanwhile: the work
// still finishes, and nothing shows. Work that answers with a future (QFuture<FailureOr<T>>) is waited
// for on the event loop and `done` given its answer.
template <class Work, class Done> void runWithProgress(QWidget& screen, Work work, Done done) {
    auto* progress = new SaasProgressDialog(&screen);
    progress->open();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [screen = QPointer<QWidget>(&screen), progress = QPointer<SaasProgressDialog>(progress),
                        work = std::move(work), done = std::move(done)]() mutable {
                           const auto answered = [screen, progress, done = std::move(done)](auto answer) mutable {
                               if (!screen) return;
                               if (progress) progress->finish();
                               done(std::move(answer));
                           };
                           auto answer = work();
                           if constexpr (detail::IsQFuture<decltype(answer)>::value) {
                               using Answer = typename detail::IsQFuture<decltype(answer)>::Result;
                               whenFinished<Answer>(
                                   answer, QCoreApplication::instance(),
                                   [answered = std::move(answered)](const QFuture<Answer>& finished) mutable {
                                       answered(futureAnswer(finished));
                                   });
                           } else {
                               answered(std::move(answer));
                           }
                       });
}

} // namespace morvik
