#pragma once

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace morvik {

// One named step of the desktop start-up; it answers at once or later through its future.
struct DesktopStartupStep {
    QString name;
    std::function<QFuture<void>()> run;
};

// Runs start-up steps one after the other, each one waited for before the next begins; the first
// step that fails, by its future or by throwing, ends the run with its error.
class DesktopStartupSequence {
public:
    using StepStarted = std::function<void(const QString& step)>;

    // `context` receives the continuations of waited steps; the run stops when it is destroyed.
    // `stepStarted`, when given, is told "<number> <name>" of each step as it begins.
    static QFuture<void> run(std::vector<DesktopStartupStep> steps, QObject* context, StepStarted stepStarted = {});

    // A finished step, for steps that answer at once.
    static QFuture<void> done();
    // Runs a step that answers at once as one that is waited for.
    static QFuture<void> now(const std::function<void()>& body);
};

} // namespace morvik
