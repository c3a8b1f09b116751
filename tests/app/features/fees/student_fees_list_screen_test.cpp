/*
 * Opens the list of fee ledgers and checks what each row says, where its clicks lead and what
 * stands in for rows when there is nothing to show. The tests set ledgers_, unreadable_ or
 * studentLabels_ before open(), so the list loads with them. The load failure is set up
 * differently: the window opens on another page first and the failure is put in place before
 * moving to the list. The last suite varies how far the reading of the student names has come
 * while the ledger stays the same.
 */
#include "app/features/fees/presentation/student_fees_list_screen.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"

#include "fee_ledger_screens_harness.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::FeeLedgerViewsTest;
using testing::ledgerViewsLedger;

TEST_F(FeeLedgerViewsTest, SignedOutTheViewsShowTheirEmptyTexts) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    // No user is signed in, although a ledger is in place, so the empty text comes from the
    // missing user and not from missing data. The go() below stays in the same signed-out window.
    open(QStringLiteral("/dashboard/financials/ledgers"), std::nullopt);
    EXPECT_EQ(centredText(), QStringLiteral("No records found."));
    go(QStringLiteral("/dashboard/financials/ledger/st-1"));
    EXPECT_EQ(centredText(), QStringLiteral("No fee ledger assigned."));
}

TEST_F(FeeLedgerViewsTest, TheListShowsEachLedgersFiguresAndCollectOnlyWhileSomethingIsPending) {
    FeeLedger almostPaid = ledgerViewsLedger(QStringLiteral("st-2"), 1000, 999.99);
    // One paisa is the smallest amount that two decimals can show, so this row tests the boundary:
    // it still counts as pending and must offer to collect.
    almostPaid.pendingAmount = rupees(0.01); // as stored
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 25000, 25000), almostPaid};
    open(QStringLiteral("/dashboard/financials/ledgers"));
    const QList<ListTile*> rows = tiles();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Asha Rao (ADM-st-1)")) << "the student by name, not by id";
    EXPECT_EQ(rows[0]->subtitle(),
              QStringLiteral("Total: \u20B925,000.00 | Paid: \u20B925,000.00 | Pending: \u20B90.00"));
    ASSERT_TRUE(rows[0]->trailing());
    // With nothing pending the row offers to open the ledger; the row below, with 0.01 pending,
    // offers to collect instead.
    EXPECT_EQ(rows[0]->trailing()->objectName(), QStringLiteral("feeLedgerOpen"));
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Total: \u20B91,000.00 | Paid: \u20B9999.99 | Pending: \u20B90.01"));
    ASSERT_TRUE(rows[1]->trailing());
    EXPECT_EQ(rows[1]->trailing()->objectName(), QStringLiteral("feeLedgerCollect"));

    qobject_cast<QPushButton*>(rows[1]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-2"));
    ASSERT_TRUE(router()->pop());
    drainEvents();
    // The tiles are fetched again after each return, so the clicks do not rely on the earlier row
    // pointers having outlived the navigation.
    qobject_cast<QToolButton*>(tiles()[0]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-1"));
    ASSERT_TRUE(router()->pop());
    drainEvents();
    // This clicks the card and not its button: it opens the ledger even on the row whose button
    // leads to the collection form.
    QTest::mouseClick(tiles()[1]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-2"));
}

// One ledger that does not read is marked above the list; the others are listed as ever.
TEST_F(FeeLedgerViewsTest, AnUnreadableLedgerIsMarkedAndTheOthersListed) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0), ledgerViewsLedger(QStringLiteral("st-2"), 500, 0)};
    unreadable_ = {QStringLiteral("led-x")};
    open(QStringLiteral("/dashboard/financials/ledgers"));
    EXPECT_EQ(tiles().size(), 2);
    auto* note = window_->findChild<QLabel*>(QStringLiteral("feeLedgerUnreadable"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("1 fee ledger could not be read: led-x"));
}

TEST_F(FeeLedgerViewsTest, TheListShowsALoadFailure) {
    // Starting on another page gives the test an env_ whose fees can be told to fail before the
    // list is first read.
    open(QStringLiteral("/dashboard/financials"));
    env_->fees->failure = ServerFailure(QStringLiteral("no connection"));
    go(QStringLiteral("/dashboard/financials/ledgers"));
    EXPECT_TRUE(centredText().startsWith(QStringLiteral("Error: "))) << centredText().toStdString();
    EXPECT_TRUE(centredText().contains(QStringLiteral("no connection")));
}

// How a ledger row names its student as the students' labels stand, and whether the list says once why
// they are missing.
struct LedgerStudentCase {
    // Becomes the suffix of the test name, so it must keep to letters, digits and underscores,
    // which is what GoogleTest accepts.
    const char* name;
    AsyncValue<RecordLabels> labels;
    QString title;
    // Empty means that no note may be shown at all.
    QString namesNote;
};

class LedgerStudentTitle : public FeeLedgerViewsTest, public ::testing::WithParamInterface<LedgerStudentCase> {};

TEST_P(LedgerStudentTitle, NamesTheStudentAndNeverShowsTheIdOfOneOnRecord) {
    const LedgerStudentCase& c = GetParam();
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    studentLabels_ = c.labels;
    open(QStringLiteral("/dashboard/financials/ledgers"));
    const QList<ListTile*> rows = tiles();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->title(), c.title);
    // All notes are collected, not just the first, so that a note repeated for each row would fail
    // the test.
    const QList<QLabel*> notes = page()->findChildren<QLabel*>(QStringLiteral("feeLedgerStudentNamesError"));
    if (c.namesNote.isEmpty()) {
        EXPECT_TRUE(notes.isEmpty());
    } else {
        ASSERT_EQ(notes.size(), 1) << "said once, above the rows";
        EXPECT_EQ(notes[0]->text(), c.namesNote);
    }
}

// The id appears in one case alone: the names were read and st-1 is not among them. While the
// names load, or when reading them failed, the row uses a neutral text, and the cause of the
// failure, "offline", goes into the note.
INSTANTIATE_TEST_SUITE_P(
    FeeLedgerViews, LedgerStudentTitle,
    ::testing::Values(
        LedgerStudentCase{
            "read", AsyncValue<RecordLabels>::data({{"st-1", "Asha Rao (ADM-st-1)"}}), "Asha Rao (ADM-st-1)", {}},
        LedgerStudentCase{"studentSinceRemoved", AsyncValue<RecordLabels>::data({}), "Student not found (st-1)", {}},
        LedgerStudentCase{"whileReading", AsyncValue<RecordLabels>::loading(), "Loading student\u2026", {}},
        LedgerStudentCase{"readFailed", AsyncValue<RecordLabels>::error(ServerFailure(QStringLiteral("offline"))),
                          "Student name unavailable", "Student names could not be read: offline"}),
    [](const ::testing::TestParamInfo<LedgerStudentCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
