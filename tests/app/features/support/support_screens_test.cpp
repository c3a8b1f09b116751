/*
 * Drives the support screens through a front office test environment: the hub with its tiles and
 * about box, the ticket list with its entry form, and the FAQ list. Tests store documents behind
 * the screens, navigate by location, act on cards and buttons, and then compare the shown text
 * with what the database holds. Documents stored while a list is open are looked for only after
 * leaving for the hub and returning, and the page is fetched again after that. Clicks are followed
 * by draining events where the outcome is delivered through the event loop.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/support/presentation/support_dashboard_screen.h"
#include "app/features/support/presentation/support_list_screens.h"

#include "../visitors/front_office_screens_harness.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>

namespace morvik {
namespace {

using namespace morvik::testing;

// Builds a ticket of school "A" with fixed details; only the title and the time vary, and the time
// may be a timestamp, a date text or an unreadable text.
DocumentMap desk(const QString& title, const DocumentValue& createdAt) {
    return {{"schoolId", "A"},  {"title", title},     {"description", "Details"},
            {"status", "Open"}, {"priority", "High"}, {"createdAt", createdAt}};
}

TEST(SupportDashboardScreen, TilesLeadToTheListsAndTheFeedbackTileSaysItIsNotAvailable) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    const struct {
        const char* title;
        const char* location;
    } tiles[] = {{"FAQs", "/dashboard/support/faqs"}, {"Support Tickets", "/dashboard/support/tickets"}};
    for (const auto& tile : tiles) {
        env.go("/dashboard/support");
        HubDashboardCard* card = nullptr;
        for (HubDashboardCard* each : env.page<SupportDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (each->options().title == tile.title) card = each;
        // The assertion ends the test when no card bears the title, before the null pointer would
        // be used for the size and the tap.
        ASSERT_NE(card, nullptr) << tile.title;
        EXPECT_EQ(card->size(), QSize(160, 120));
        tap(*card);
        EXPECT_EQ(env.location(), tile.location);
    }
    // The loop left the ticket list open, so the hub is opened again. If no card were titled
    // "Feedback / Bugs", nothing would be tapped and the message check would fail.
    env.go("/dashboard/support");
    for (HubDashboardCard* each : env.page<SupportDashboardScreen>()->findChildren<HubDashboardCard*>())
        if (each->options().title == "Feedback / Bugs") tap(*each);
    EXPECT_EQ(env.snackMessage(), "Not available in this program");
    EXPECT_EQ(env.location(), "/dashboard/support");
}

TEST(SupportDashboardScreen, TheAboutBoxShowsTheLogoOrTheSchoolIconAt48) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.go("/dashboard/support");
    auto* screen = env.page<SupportDashboardScreen>();
    // The second path names no resource, so it exercises the fallback icon. Both paths must give a
    // picture of exactly 48 by 48.
    for (const QString& path : {SupportDashboardScreen::logoPath, QStringLiteral(":/no/such/logo.png")}) {
        QMessageBox* box = openApplicationAboutBox(*screen, path);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->iconPixmap().size(), QSize(48, 48)) << path.toStdString();
        EXPECT_FALSE(box->iconPixmap().isNull());
        box->close();
        drainEvents();
    }
    // The fallback would also satisfy the size checks in the loop, so the logo is loaded here on
    // its own to show that the first path exists.
    EXPECT_FALSE(QPixmap(SupportDashboardScreen::logoPath).isNull()) << "the branded logo is a resource";
}

TEST(TicketListScreen, ListsEveryTicketWithItsDateAndOpensItsDescription) {
    // The zone decides the shown date: 20:00 UTC on 4 March plus 5:30 is 01:30 on 5 March, which
    // is why the first card reads 2026-03-05.
    const ScopedTimeZone zone("Asia/Kolkata");
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.go("/dashboard/support/tickets");
    EXPECT_EQ(shownListText(*env.page<TicketListScreen>()->list()), "No tickets found.");

    env.store("support_tickets", "t-00",
              desk("Stamped", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC))));
    // Ids t-01 to t-60 join t-00, giving 61 cards. Row 0 is the stamped ticket, and row 60 is the
    // last one, used for the icon click below.
    for (int i = 1; i <= 60; ++i)
        env.store("support_tickets", QStringLiteral("t-%1").arg(i, 2, 10, QLatin1Char('0')),
                  desk("Text", "2026-03-07T10:15:00.000"));
    env.go("/dashboard/support");
    env.go("/dashboard/support/tickets");
    auto* screen = env.page<TicketListScreen>();
    const QStringList cards = shownCards(*screen->list());
    ASSERT_EQ(cards.size(), 61) << "every ticket, past 20";
    EXPECT_EQ(cards.front(), "Stamped / Status: Open | Priority: High\nCreated: 2026-03-05");
    EXPECT_EQ(cards.back(), "Text / Status: Open | Priority: High\nCreated: 2026-03-07");

    // The detail text is in the card's data before the card is opened; the click changes only the
    // expanded state checked next.
    EXPECT_EQ(cardData(*screen->list(), 1, recordCardDetailRole), "Details");
    clickCard(*screen->list(), 1);
    EXPECT_EQ(cardData(*screen->list(), 1, recordCardExpandedRole), true) << "the description shows";
    clickTrailing(*screen->list(), 60);
    EXPECT_EQ(cardData(*screen->list(), 60, recordCardExpandedRole), true) << "the icon opens it as the card does";
    EXPECT_EQ(env.snackMessage(), "") << "no internal id on screen";
    screen->newTicketButton()->click();
    drainEvents();
    auto* form = screen->findChild<RegisterEntryDialog*>();
    ASSERT_NE(form, nullptr);
    form->reject();
    drainEvents();
    EXPECT_EQ(env.storedIds("support_tickets").size(), 61) << "a form closed unsaved writes nothing";

    // A single ticket whose time cannot be read turns the whole list into an error text, although
    // 61 readable tickets are stored beside it.
    env.store("support_tickets", "t-bad", desk("Bad", "soon"));
    env.go("/dashboard/support");
    env.go("/dashboard/support/tickets");
    EXPECT_TRUE(shownListText(*env.page<TicketListScreen>()->list()).startsWith("Error: ServerFailure: "));
}

// Handles both kinds of field: a single-line one gets key presses, while a multi-line one is given
// its text at once, line breaks included. The assertion leaves only this helper, so a missing
// field fails the test without stopping it.
void ticketFormType(RegisterEntryDialog& form, const QString& key, const QString& text) {
    MorvikTextField* field = form.textField(key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    if (field->lineEdit())
        QTest::keyClicks(field->lineEdit(), text);
    else
        field->plainTextEdit()->setPlainText(text);
}

// Gives null when the click opened no dialog, so callers assert the result before using it.
RegisterEntryDialog* ticketFormOpen(FrontOfficeEnvironment& env) {
    env.page<TicketListScreen>()->newTicketButton()->click();
    drainEvents();
    return env.page<TicketListScreen>()->findChild<RegisterEntryDialog*>();
}

TEST(TicketListScreen, ThePlusRaisesATicketOfTheSchoolListedAtOnceWithItsDate) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.go("/dashboard/support/tickets");
    RegisterEntryDialog* form = ticketFormOpen(env);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "New Ticket");
    ASSERT_NE(form->choiceField("priority"), nullptr);
    EXPECT_EQ(form->choiceField("priority")->value(), std::optional<QString>("Medium"));

    // Saving an untouched form must flag both fields. With only the description filled in, the
    // title alone must still block the save, keep the form open and write nothing.
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(form->errorOf("title"), "Required");
    EXPECT_EQ(form->errorOf("description"), "Required");
    ticketFormType(*form, "description", "The office printer jams\non every second page.");
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(form->errorOf("title"), "Required") << "an empty title alone refuses too";
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(env.storedIds("support_tickets").isEmpty());

    ticketFormType(*form, "title", "Printer jams");
    form->choiceField("priority")->setValue(QStringLiteral("High"));
    // The dialog may be destroyed once events run, which would leave the plain pointer dangling.
    // The QPointer turns null in that case, so the check after draining accepts a destroyed form
    // as well as a hidden one.
    QPointer<RegisterEntryDialog> open = form;
    EXPECT_TRUE(form->submit());
    // The second submit comes before events are drained, while the form object still exists, as a
    // quick double press would.
    EXPECT_FALSE(form->submit()) << "a second press writes nothing more";
    drainEvents();
    EXPECT_TRUE(open.isNull() || !open->isVisible());

    // The ticket's id is the environment clock's time in milliseconds, written as text. The
    // expectation depends on that clock standing where it stood at the save.
    const QString id = QString::number(env.clock.now().toMSecsSinceEpoch());
    ASSERT_EQ(env.storedIds("support_tickets"), QStringList({id}));
    const DocumentMap stored = env.service().collection("support_tickets").doc(id).get()->data();
    const DocumentMap expected{{"id", id},
                               {"title", "Printer jams"},
                               {"description", "The office printer jams\non every second page."},
                               {"status", "Open"},
                               {"priority", "High"},
                               {"createdAt", "2026-06-01T10:15:00.000"},
                               {"schoolId", "A"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored.value(key), value) << key.toStdString();
    // No navigation happens between the save and this check, so the open list itself must have
    // picked up the new ticket.
    RegisterListScreen& list = *env.page<TicketListScreen>()->list();
    EXPECT_EQ(shownCards(list), QStringList({"Printer jams / Status: Open | Priority: High\nCreated: 2026-06-01"}))
        << "listed at once";
    EXPECT_EQ(cardData(list, 0, recordCardDetailRole), "The office printer jams\non every second page.");
    EXPECT_EQ(env.snackMessage(), "Ticket raised");
}

TEST(TicketListScreen, AUserWithoutTheDeskIsRefusedAndTheFormKeepsTheTicket) {
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    env.go("/dashboard/support/tickets");
    RegisterEntryDialog* form = ticketFormOpen(env);
    ASSERT_NE(form, nullptr);
    // Both required fields are filled in, so the refusal comes from the missing permission and not
    // from field validation.
    ticketFormType(*form, "title", "Printer jams");
    ticketFormType(*form, "description", "Jams daily.");
    EXPECT_FALSE(form->submit());
    drainEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->failureText(), "Permission denied: supportView");
    // The typed title must survive the refusal, and the form stays open with the reason shown in
    // it.
    EXPECT_EQ(form->textField("title")->text(), "Printer jams");
    EXPECT_TRUE(env.storedIds("support_tickets").isEmpty());
}

TEST(FaqListScreen, RowsExpandToTheirAnswerAndAFailedReadShowsItsError) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.go("/dashboard/support/faqs");
    EXPECT_EQ(shownListText(*env.page<FaqListScreen>()->list()), "No FAQs available.");
    env.store("faqs", "f1",
              {{"schoolId", "A"}, {"question", "How to reset?"}, {"answer", "Use the link"}, {"category", "Login"}});
    env.go("/dashboard/support");
    env.go("/dashboard/support/faqs");
    auto* list = env.page<FaqListScreen>()->list();
    EXPECT_EQ(shownCards(*list), QStringList({"How to reset? / Category: Login"}));
    EXPECT_EQ(cardData(*list, 0, recordCardDetailRole), "Use the link");
    EXPECT_EQ(cardData(*list, 0, recordCardExpandedRole), false);
    // The row's height is measured while closed, because the expanded flag alone would not show
    // that the view makes room for the answer.
    const int closedHeight = list->view()->visualRect(list->view()->model()->index(0, 0)).height();
    clickCard(*list, 0);
    EXPECT_EQ(cardData(*list, 0, recordCardExpandedRole), true);
    EXPECT_GT(list->view()->visualRect(list->view()->model()->index(0, 0)).height(), closedHeight)
        << "the answer shows below the question";
    clickCard(*list, 0);
    EXPECT_EQ(cardData(*list, 0, recordCardExpandedRole), false) << "a second click closes it";

    // The row without an answer makes the read fail, and the error text takes the place of the
    // list, including the readable first FAQ.
    env.store("faqs", "f2", {{"schoolId", "A"}, {"question", "No answer"}, {"category", "Login"}});
    env.go("/dashboard/support");
    env.go("/dashboard/support/faqs");
    EXPECT_EQ(shownListText(*env.page<FaqListScreen>()->list()), "Error: ServerFailure: \"answer\" is not a text");
}

} // namespace
} // namespace morvik
