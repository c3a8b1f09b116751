#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <utility>

namespace morvik {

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
// still finishes, and nothing shows.
template <class Work, class Done> void runWithProgress(QWidget& screen, Work work, Done done) {
    auto* progress = new SaasProgressDialog(&screen);
    progress->open();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [screen = QPointer<QWidget>(&screen), progress = QPointer<SaasProgressDialog>(progress),
                        work = std::move(work), done = std::move(done)]() mutable {
                           auto answer = work();
                           if (!screen) return;
                           if (progress) progress->finish();
                           done(std::move(answer));
                       });
}

} // namespace morvik
