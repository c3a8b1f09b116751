/*
 * Starts writer processes and takes them through a handshake over their standard streams. Each
 * process must print "ready" before any is sent "go", and only then are their ends awaited and
 * their remaining output kept as outcome lines. The desks have to be started before the joint run,
 * and the outcomes are read after it.
 */
#include "support/desk_processes.h"

#include <QtCore/QCoreApplication>

namespace morvik::testing {

namespace {

// Beside the test programs' folder of the build.
QString deskWriterProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../test_programs/desk_writer");
}

// A desk's run is bounded: a desk that hangs fails the test instead of holding it.
constexpr int deskProcessBoundMs = 120000;

} // namespace

DeskProcesses::~DeskProcesses() {
    for (const auto& desk : desks_) {
        if (desk->state() == QProcess::NotRunning) continue;
        // Reached for desks still running, such as those waiting for "go" after another desk
        // failed the handshake; waiting after the kill lets the process end before its QProcess is
        // destroyed.
        desk->kill();
        desk->waitForFinished(deskProcessBoundMs);
    }
}

void DeskProcesses::start(const QStringList& arguments) {
    auto desk = std::make_unique<QProcess>();
    desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk->start(deskWriterProgram(), arguments);
    desks_.push_back(std::move(desk));
}

bool DeskProcesses::runTogether() {
    for (const auto& desk : desks_) {
        if (!desk->waitForStarted(deskProcessBoundMs)) {
            failure_ = QStringLiteral("a desk did not start: ") + desk->errorString();
            return false;
        }
        // Output can arrive in pieces, so this waits until a whole line is there. The bound
        // applies to each wait, not to the handshake as a whole.
        while (!desk->canReadLine())
            if (!desk->waitForReadyRead(deskProcessBoundMs)) {
                failure_ = QStringLiteral("a desk never became ready");
                return false;
            }
        const QString ready = QString::fromUtf8(desk->readLine()).trimmed();
        if (ready != QStringLiteral("ready")) {
            failure_ = QStringLiteral("a desk said ") + ready;
            return false;
        }
    }
    // A separate loop from the handshake: sending "go" there would let the first desk write before
    // the last one was ready.
    for (const auto& desk : desks_)
        desk->write("go\n");
    outcomes_.clear();
    for (const auto& desk : desks_) {
        if (!desk->waitForFinished(deskProcessBoundMs) || desk->exitStatus() != QProcess::NormalExit ||
            desk->exitCode() != 0) {
            failure_ = QStringLiteral("a desk did not end well (exit %1)").arg(desk->exitCode());
            return false;
        }
        // The "ready" line was already consumed by the handshake, so only the outcomes are left;
        // skipping empty parts drops the piece after the final newline.
        outcomes_.push_back(QString::fromUtf8(desk->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
    }
    return true;
}

QStringList DeskProcesses::outcomesOf(std::size_t desk) const {
    // Outcomes are filled desk by desk, so a run that failed midway has none for the later desks
    // and they give an empty list.
    return desk < outcomes_.size() ? outcomes_[desk] : QStringList();
}

qsizetype DeskProcesses::succeeded() const {
    qsizetype count = 0;
    for (const QStringList& lines : outcomes_)
        count += lines.count(QStringLiteral("ok"));
    return count;
}

QString DeskProcesses::sqliteCloud(const QString& folder) {
    return QStringLiteral("sqlite:") + folder;
}

QString DeskProcesses::postgresCloud(const QString& connectionString) {
    return QStringLiteral("postgres:") + connectionString;
}

} // namespace morvik::testing
