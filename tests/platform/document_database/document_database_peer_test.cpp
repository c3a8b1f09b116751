// Two real processes sharing one embedded store.
#include "document_database_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>

namespace morvik::testing {
namespace {

// Bounds waits that normally end much sooner, so that a hung peer fails the test instead of
// stalling the run.
constexpr int processTimeoutMs = 20000;
// A live read in one process fires within this time of a commit in another.
constexpr int crossProcessDeliveryMs = 1000;

// The build folder macro has to be a string literal, since it is joined to the path at compile
// time.
QString peerProgram() {
    return QStringLiteral(MORVIK_BUILD_DIR "/test_programs/docdb_peer");
}

// `folder_` is declared first and so destroyed last, after the process and the database that work
// in it.
class DocumentDatabasePeers : public ::testing::Test {
protected:
    // On a failed open `db_` stays empty, which is why each test asserts it before use.
    DocumentDatabasePeers() {
        auto opened = SqliteDocumentDatabase::open(folder_.path());
        if (opened) db_.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
    }
    // A failed assertion leaves a test body early, perhaps with the peer still running; it is
    // ended before the members go.
    ~DocumentDatabasePeers() override {
        if (peer_.state() != QProcess::NotRunning) {
            peer_.kill();
            peer_.waitForFinished(processTimeoutMs);
        }
    }

    // The store's folder goes ahead of the given arguments. With merged channels, the peer's error
    // output is read along with its normal output.
    void startPeer(const QStringList& arguments) {
        peer_.setProcessChannelMode(QProcess::MergedChannels);
        peer_.start(peerProgram(), QStringList{folder_.path()} + arguments);
        ASSERT_TRUE(peer_.waitForStarted(processTimeoutMs)) << peer_.errorString().toStdString();
    }

    // Reads the peer's output until a line holds `text`; false when it ended or stayed silent first.
    bool waitForPeerLine(const QString& text) {
        // Matches anywhere in all output so far, so text that came with an earlier chunk is found
        // at once. The timeout holds for each silence, not for the whole wait.
        while (!output_.contains(text)) {
            if (!peer_.waitForReadyRead(processTimeoutMs)) return false;
            output_ += QString::fromUtf8(peer_.readAll());
        }
        return true;
    }

    // Runs the event loop until `done` holds or `timeoutMs` pass.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // Asked once more, so that a condition met by the last round of events still counts.
        return done();
    }

    TemporaryFolder folder_;
    std::optional<DocumentDatabase> db_;
    QProcess peer_;
    QString output_;
};

TEST_F(DocumentDatabasePeers, ListenerHereFiresOnAWriteThere) {
    ASSERT_TRUE(db_);
    QStringList seen;
    auto registration = db_->collection("notices").addSnapshotListener(
        [&](const PlatformResult<QuerySnapshot>& snapshot) { seen = idsOf(snapshot); });
    ASSERT_TRUE(waitFor([&] { return registration.isActive() && seen.isEmpty(); }, processTimeoutMs));

    startPeer({"write", "notices", "n1", "Sports day"});
    ASSERT_TRUE(peer_.waitForFinished(processTimeoutMs));
    // Timed from the peer's exit, so that its start-up does not count.
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    ASSERT_EQ(peer_.exitCode(), 0) << QString::fromUtf8(peer_.readAll()).toStdString();

    EXPECT_EQ(db_->collection("notices").doc("n1").get()->get("text"), DocumentValue("Sports day"))
        << "a one-time read sees the other process's write at once";
    // The wait is far longer than the limit, so a late delivery fails below with its measured
    // time.
    ASSERT_TRUE(waitFor([&] { return seen == QStringList{"n1"}; }, processTimeoutMs));
    EXPECT_LT(sinceCommit.elapsed(), crossProcessDeliveryMs);
}

TEST_F(DocumentDatabasePeers, ListenerThereFiresOnAWriteHere) {
    ASSERT_TRUE(db_);
    startPeer({"watch", "notices", "n2"});
    ASSERT_TRUE(waitForPeerLine("ready")) << output_.toStdString();

    ASSERT_TRUE(db_->collection("notices").doc("n2").set({{"text", "Exam week"}}));
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // This wait runs no event loop here, so the peer must learn of the commit without help from
    // this process.
    ASSERT_TRUE(waitForPeerLine("seen")) << output_.toStdString();
    EXPECT_LT(sinceCommit.elapsed(), crossProcessDeliveryMs);
    ASSERT_TRUE(peer_.waitForFinished(processTimeoutMs));
    EXPECT_EQ(peer_.exitCode(), 0);
}

} // namespace
} // namespace morvik::testing
