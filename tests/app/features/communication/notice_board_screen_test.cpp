/*
 * Drives the notice board through a harness that signs a user in, lays notices down and navigates
 * to the board. The tests look at the cards and visible labels, open notices by key or by a direct
 * call, and compare the stored receipts with what the screen shows. Failures are switched on in
 * the harness's store after the first load, so that the board is already up when one strikes.
 * After each action the harness settles before the results are checked.
 */
#include "app/features/communication/presentation/screens/notice_board_screen.h"

#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/widgets/notice_card.h"

#include "app/features/communication/presentation/communication_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

const QString noticeBoardPath = QStringLiteral("/dashboard/communications/notices");

// Visibility is asked relative to the page, so a label hidden inside it is left out even though
// findChildren returns it, while the state of the window around the page plays no part.
QStringList noticeBoardTexts(const QWidget& page) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page)) texts << label->text();
    return texts;
}

// Reads the document itself instead of asking the board, so a test can tell a receipt that was
// written from one that is only displayed.
QStringList storedReceipts(CommunicationScreensHarness& desk, const QString& id) {
    const auto stored = desk.service().collection(QStringLiteral("notices")).doc(id).get();
    const DocumentValue list = stored ? stored->get("readReceipts") : DocumentValue();
    QStringList receipts;
    for (const DocumentValue& reader : list.toList())
        receipts << reader.toText();
    return receipts;
}

struct NoticeCardCase {
    const char* title;
    const char* priority;
    bool readByUser;
    const char* icon;

    friend void PrintTo(const NoticeCardCase& c, std::ostream* os) { *os << c.title; }
};

// One card per notice, newest first: the sign by the exact priority "High", bold and tinted while unread.
TEST(NoticeBoardScreen, ShowsEachNoticeNewestFirstWithItsSignAndUnreadMarks) {
    // "high" and "Emergency" both get the plain sign, which shows that neither case folding nor a
    // more urgent word counts as "High".
    const std::vector<NoticeCardCase> cases{
        {"Fire drill", "High", false, "warning"},
        {"Bus change", "high", true, "info"},
        {"Book fair", "Normal", false, "info"},
        {"Sports day", "Emergency", true, "info"},
    };
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::teacher, QStringLiteral("u-reader")));
    // The days run 20, 19, 18, 17 down the table, so the table is already in the expected order
    // and cases[n] belongs to cards[n].
    int day = 20;
    for (const NoticeCardCase& c : cases)
        desk.addNotice(c.title, QStringLiteral("Notice"), c.priority, day--,
                       c.readByUser ? QStringList{"u-other", "u-reader"} : QStringList{"u-other"});
    desk.go(noticeBoardPath);
    auto* board = desk.page<NoticeBoardScreen>();
    // An ASSERT rather than an EXPECT, because the next line dereferences the pointer; the size
    // check below likewise guards the indexing in the loop.
    ASSERT_NE(board, nullptr);
    const std::vector<NoticeCard*> cards = board->cards();
    ASSERT_EQ(cards.size(), cases.size());
    const AppThemeData& theme = ActiveTheme::data();
    QColor tint = theme.colors.primaryContainer;
    // QColor compares the alpha as well, so the expected tint needs the same 0.3 as the card's
    // fill.
    tint.setAlphaF(0.3);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].title);
        // The card puts the notice's type in brackets before its title.
        EXPECT_EQ(cards[n]->title(), QStringLiteral("[Notice] ") + cases[n].title);
        EXPECT_EQ(cards[n]->content(), "Details follow.");
        EXPECT_EQ(cards[n]->leadingIcon(), cases[n].icon);
        EXPECT_EQ(cards[n]->isUnread(), !cases[n].readByUser);
        EXPECT_EQ(cards[n]->isTitleBold(), !cases[n].readByUser);
        EXPECT_EQ(cards[n]->fill(), cases[n].readByUser ? theme.card.color : tint);
    }
}

// Opening an unread notice records the receipt once, then shows it; a read one only shows.
TEST(NoticeBoardScreen, OpeningMarksAnUnreadNoticeReadOnceThenShowsItInADialog) {
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::teacher, QStringLiteral("u-reader")));
    // Day 3 against day 2 puts the unread notice at the front of the cards and the read one at the
    // back, which the key presses below rely on.
    const QString unread = desk.addNotice("Fire drill", "Notice", "High", 3, {}, testing::communicationScreensSchool,
                                          "Assemble on the field at 10.");
    const QString read = desk.addNotice("Bus change", "Circular", "Normal", 2, {"u-reader"});
    desk.go(noticeBoardPath);
    auto* board = desk.page<NoticeBoardScreen>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->cards().size(), 2u);

    // Opens the card by keyboard. The cards are fetched from the board anew at each use, since the
    // list is read again after the receipt and earlier pointers may no longer hold.
    board->cards().front()->setFocus();
    QTest::keyClick(board->cards().front(), Qt::Key_Space);
    desk.settle();
    EXPECT_EQ(desk.store.markAsReadCalls, 1);
    EXPECT_EQ(storedReceipts(desk, unread), QStringList{"u-reader"});
    QDialog* dialog = board->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(noticeBoardTexts(*dialog).contains("Fire drill"));
    EXPECT_TRUE(noticeBoardTexts(*dialog).contains("Assemble on the field at 10."));
    EXPECT_FALSE(board->cards().front()->isUnread()) << "the list was read again";
    // Closing and seeing openDialog become null proves that the dialog found after the second key
    // press belongs to the second notice.
    dialog->findChild<QPushButton*>(QStringLiteral("noticeDialogClose"))->click();
    desk.settle();
    EXPECT_EQ(board->openDialog(), nullptr);

    QTest::keyClick(board->cards().back(), Qt::Key_Space);
    desk.settle();
    // The count is still the 1 from the first notice, so opening the read one asked for no receipt
    // at all.
    EXPECT_EQ(desk.store.markAsReadCalls, 1) << "a read notice is not written again";
    EXPECT_EQ(storedReceipts(desk, read), QStringList{"u-reader"});
    ASSERT_NE(board->openDialog(), nullptr);
    EXPECT_TRUE(noticeBoardTexts(*board->openDialog()).contains("Bus change"));
}

TEST(NoticeBoardScreen, AFailedReceiptStillOpensTheNotice) {
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::teacher, QStringLiteral("u-reader")));
    desk.addNotice("Fire drill", "Notice", "High", 3);
    desk.go(noticeBoardPath);
    auto* board = desk.page<NoticeBoardScreen>();
    ASSERT_NE(board, nullptr);
    // Set only after the board has loaded, and it touches receipts, not the list.
    desk.store.receiptFailure = ServerFailure(QStringLiteral("offline"));
    // This notice carries no receipts, so it counts as unread and the receipt is attempted: the
    // call count reaches 1 although the call fails. The id comes from the card, so it names a
    // stored notice.
    board->open(Notice{.id = board->cards().front()->property("noticeId").toString(), .title = "Fire drill"});
    desk.settle();
    EXPECT_EQ(desk.store.markAsReadCalls, 1);
    EXPECT_NE(board->openDialog(), nullptr);
}

// An empty school says so; a failed read shows its failure, never an empty board; a refresh reads again.
TEST(NoticeBoardScreen, ShowsTheEmptyTextTheFailureAndReadsAgainOnRefresh) {
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::schoolAdmin, QStringLiteral("u-reader")));
    // The database is not empty, only this user's school is. A board that ignored the school would
    // show this notice instead of the empty text.
    desk.addNotice("Other school's", "Notice", "Normal", 3, {}, QStringLiteral("school-b"));
    desk.go(noticeBoardPath);
    auto* board = desk.page<NoticeBoardScreen>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(noticeBoardTexts(*board).contains("No notices found."));

    desk.store.listFailure = ServerFailure(QStringLiteral("Document not found"));
    QTest::keyClick(board, Qt::Key_F5);
    desk.settle();
    // The cards and the message are checked together, since an empty card list alone would look
    // the same as a school without notices.
    EXPECT_TRUE(board->cards().empty());
    EXPECT_TRUE(noticeBoardTexts(*board).contains("Error: ServerFailure: Document not found"))
        << noticeBoardTexts(*board).join('|').toStdString();

    // The failure has to be lifted before the button is clicked, or the new read would meet it
    // again.
    desk.store.listFailure.reset();
    desk.addNotice("Fire drill", "Notice", "High", 3);
    board->findChild<QPushButton*>(QStringLiteral("noticeBoardRefresh"))->click();
    desk.settle();
    ASSERT_EQ(board->cards().size(), 1u);
    EXPECT_EQ(board->cards().front()->title(), "[Notice] Fire drill");
}

// A board of more notices than a page of the store's defaults shows them all.
TEST(NoticeBoardScreen, ListsEveryNoticePastTwenty) {
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::teacher, QStringLiteral("u-reader")));
    for (int n = 1; n <= 25; ++n)
        desk.addNotice(QStringLiteral("Notice %1").arg(n), "Notice", "Normal", n);
    desk.go(noticeBoardPath);
    auto* board = desk.page<NoticeBoardScreen>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->cards().size(), 25u);
}

} // namespace
} // namespace morvik
