#include "host/single_instance_guard.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QUuid>

namespace morvik {
namespace {

constexpr int waitMs = 30000;

QString peerProgram() {
    return QStringLiteral(MORVIK_BUILD_DIR "/test_programs/single_instance_peer");
}

QString readLine(QProcess& process) {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(waitMs)) return {};
    return QString::fromUtf8(process.readLine()).trimmed();
}

TEST(SingleInstanceGuard, ASecondProcessActivatesTheFirstAndBothExitWithZero) {
    const QString name = QStringLiteral("MorvikTestGuard-") + QUuid::createUuid().toString(QUuid::Id128);

    QProcess first;
    first.start(peerProgram(), {name});
    ASSERT_EQ(readLine(first), "first");

    QProcess second;
    second.start(peerProgram(), {name});
    ASSERT_TRUE(second.waitForFinished(waitMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second.readAll()).trimmed(), "second: activated the first");

    EXPECT_EQ(readLine(first), "activated");
    ASSERT_TRUE(first.waitForFinished(waitMs));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(SingleInstanceGuard, TheGuardIsFreeAgainOnceItsHolderIsGone) {
    const QString name = QStringLiteral("MorvikTestGuard-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        SingleInstanceGuard holder(name);
        EXPECT_FALSE(holder.anotherInstanceRuns());
        QProcess other;
        other.start(peerProgram(), {name});
        ASSERT_TRUE(other.waitForFinished(waitMs));
        EXPECT_EQ(other.exitCode(), 0);
    }
    QProcess after;
    after.start(peerProgram(), {name});
    EXPECT_EQ(readLine(after), "first");
    after.kill();
    after.waitForFinished(waitMs);
}

TEST(SingleInstanceGuard, AKilledHolderLeavesNoStaleGuard) {
    const QString name = QStringLiteral("MorvikTestGuard-") + QUuid::createUuid().toString(QUuid::Id128);
    QProcess crashed;
    crashed.start(peerProgram(), {name});
    ASSERT_EQ(readLine(crashed), "first");
    crashed.kill();
    crashed.waitForFinished(waitMs);

    SingleInstanceGuard next(name);
    EXPECT_FALSE(next.anotherInstanceRuns());
}

} // namespace
} // namespace morvik
