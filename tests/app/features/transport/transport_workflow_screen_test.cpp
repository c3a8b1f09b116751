/*
 * Drives the transport workflow screen on its own, without a router or a window around it, against
 * a store that already holds a route, its vehicle, a driver, a class and a student. The tests make
 * their choices in the fields, press the buttons and compare the banner message with the documents
 * written. The order of steps counts: a route must be chosen before its stops are offered, and a
 * student must be assigned before a trip can record anyone as present. The clock stands still at 1
 * March 2025, 09:00, which fixes the default trip date and what counts as the future.
 */
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/features/transport/presentation/transport_workflow_screen.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/transport/data/transport_collections.h"
#include "transport_fixtures.h"

#include "../students/student_fixtures.h"
#include "support/class_section_choosing.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/school_classes.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::pickChoiceShown;
using testing::transportRoute;
using testing::transportSchoolA;
using testing::transportStop;
using testing::transportVehicle;

// The workflow screen of school A's transport manager: route "r-1" (12.5 km, stops s-1 and s-2, the
// 40-seat "v-1"), "Class 5" section "A" with the student Asha Rao.
class TransportWorkflowPage : public testing::RuledSignedInContainer {
public:
    // The role can be changed because sending notices depends on it; the user id and the school
    // stay the same.
    explicit TransportWorkflowPage(UserRole role = UserRole::transportManager)
        : RuledSignedInContainer(AppUser{.uid = "tm-1", .role = role, .schoolId = transportSchoolA}) {
        start(
            {hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock_),
             effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return transportSchoolA; })});
        // Everything is stored before the screen is built further down, so its first load already
        // finds the route, the class and the student.
        put(collections::transportRoutes, "r-1",
            transportRouteToJson(
                transportRoute("r-1", QStringLiteral("v-1"), {transportStop("s-1", 1), transportStop("s-2", 2)})));
        put(collections::transportVehicles, "v-1", vehicleToJson(transportVehicle("v-1", 40)));
        put(collections::transportDrivers, "d-1", driverToJson(transportDriver("d-1")));
        testing::storeAcademicYear(service(), transportSchoolA, "ay-1", "2026-27");
        testing::storeClass(service(), transportSchoolA, "class-5", "Class 5");
        testing::storeSection(service(), transportSchoolA, "class-5", "sec-a", "A");
        const Student student = testing::sampleStudent("st-1", transportSchoolA);
        EXPECT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        screen = std::make_unique<TransportWorkflowScreen>(container());
        screen->resize(1000, 800);
        screen->show();
        // Loading finishes here, so a test can use the choice fields as soon as the constructor
        // returns.
        testing::drainEvents();
    }
    // The screen holds on to the container, and members die before base classes in reverse order
    // of declaration, which would take clock_ before the screen. Resetting it here removes the
    // screen while both are still alive.
    ~TransportWorkflowPage() { screen.reset(); }

    void put(const QString& collection, const QString& id, const Json& form) {
        EXPECT_TRUE(service().collection(collection).doc(id).set(documentMapFromJson(form)));
    }
    // The route comes before the stop because the stop field offers the stops of the chosen route,
    // and the class and section come before the student. A failed ASSERT leaves this helper but
    // not the calling test, so the steps after the call still run.
    void chooseEverything() {
        ASSERT_TRUE(pickChoiceShown(*screen->routeField(), "Route r-1 (12.5 km)"))
            << screen->routeField()->entries().join(", ").toStdString();
        testing::chooseClassAndSection(*screen->classSection(), "Class 5", "A");
        ASSERT_TRUE(pickChoiceShown(*screen->studentField(), "Asha Rao (ADM-st-1)"))
            << screen->studentField()->entries().join(", ").toStdString();
        ASSERT_TRUE(pickChoiceShown(*screen->stopField(), "Stop s-2"))
            << screen->stopField()->entries().join(", ").toStdString();
    }
    void press(QPushButton* button) {
        button->click();
        testing::drainEvents();
    }
    std::vector<DocumentSnapshot> all(const QString& collection) const {
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        // A failed read is recorded as a failure and then looks like an empty collection, so that
        // the caller can go on without a null check.
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    QStringList activeTexts() const {
        QStringList texts;
        // The list may have no content widget yet, in which case the result is empty. Labels
        // without text are left out, so the result holds what a user could read.
        if (QWidget* list = screen->activeList()->content())
            for (QLabel* label : list->findChildren<QLabel*>())
                if (!label->text().isEmpty()) texts << label->text();
        return texts;
    }

    std::unique_ptr<TransportWorkflowScreen> screen;

private:
    ManualClock clock_{QDateTime(QDate(2025, 3, 1), QTime(9, 0))};
};

TEST(TransportWorkflowScreen, AssignsTheChosenStudentWithTheSuggestedFee) {
    TransportWorkflowPage page;
    EXPECT_TRUE(page.activeTexts().contains("None"));
    // Nothing is chosen yet, and the route is the first thing asked for. The banner must be
    // visible too, since a message set on a hidden banner would reach nobody.
    page.press(page.screen->assignButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Select a route"));
    EXPECT_TRUE(page.screen->banner()->isVisible());

    page.chooseEverything();
    page.press(page.screen->assignButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Assigned Asha Rao \u00B7 fee \u20B9750.00/mo"));
    // The class and section are stored by their names, "Class 5" and "A", while the student and
    // the stop are stored by id.
    const auto stored = page.all(collections::transportAssignments);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].get("studentId").toText(), QStringLiteral("st-1"));
    EXPECT_EQ(stored[0].get("className").toText(), QStringLiteral("Class 5"));
    EXPECT_EQ(stored[0].get("section").toText(), QStringLiteral("A"));
    EXPECT_EQ(stored[0].get("stopId").toText(), QStringLiteral("s-2"));
    EXPECT_TRUE(page.activeTexts().contains(
        QStringLiteral("Class 5-A \u00B7 Route r-1 \u00B7 Stop s-2 \u00B7 \u20B9750.00/mo")))
        << page.activeTexts().join(" | ").toStdString();

    // The choices survive a successful assignment, so a second press sends the same student and
    // route again. It must be refused, and the stored count stays at 1.
    page.press(page.screen->assignButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Student already assigned to this route"));
    EXPECT_EQ(page.all(collections::transportAssignments).size(), 1u);

    // The button inside the banner dismisses it: the message is cleared as well as hidden.
    const auto ok = page.screen->banner()->findChild<QPushButton*>();
    page.press(ok);
    EXPECT_EQ(page.screen->message(), QString());
    EXPECT_FALSE(page.screen->banner()->isVisible());
}

// Types the trip into the form "Log trip" opens and saves it: whether it was written.
bool transportLogTrip(TransportWorkflowPage& page, const QString& distance, const QString& day = {}) {
    page.press(page.screen->tripButton());
    RegisterEntryDialog* form = page.screen->findChild<RegisterEntryDialog*>();
    // No form means that the press was refused before one opened, which counts as not logged.
    if (!form) return false;
    form->choiceField("driverId")->setValue(QStringLiteral("d-1"));
    form->textField("distance")->setText(distance);
    // Without a day the form keeps the date it was opened with, which is the clock's.
    if (!day.isEmpty()) form->textField("date")->setText(day);
    const bool logged = form->submit();
    // A refused form stays open, so it is closed here; otherwise the next findChild could return
    // this one instead of the new form.
    if (!logged) form->reject();
    testing::drainEvents();
    return logged;
}

TEST(TransportWorkflowScreen, TripsAreAskedForRefusedWhenWrongAndListed) {
    TransportWorkflowPage page;
    page.chooseEverything();
    page.press(page.screen->tripButton());
    RegisterEntryDialog* form = page.screen->findChild<RegisterEntryDialog*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->choiceField("vehicleId")->value(), QStringLiteral("v-1")) << "the route's vehicle to start with";
    EXPECT_EQ(form->textField("date")->text(), QStringLiteral("2025-03-01"));
    // Two wrong values and a missing driver go in together, and a single submit must report all
    // three. The date is one day after the clock's 2025-03-01, so it is the nearest day that
    // counts as the future.
    form->textField("distance")->setText("-5");
    form->textField("date")->setText("2025-03-02");
    EXPECT_FALSE(form->submit());
    EXPECT_EQ(form->errorOf("distance"), TransportRoutesScreen::distanceNotPositive);
    EXPECT_EQ(form->errorOf("date"), TransportWorkflowService::tripInTheFuture);
    EXPECT_EQ(form->errorOf("driverId"), QStringLiteral("Required"));
    form->reject();
    testing::drainEvents();
    EXPECT_TRUE(page.all(collections::transportTripLogs).empty());

    // This trip is logged before anyone is assigned to the route, so it records 0 students
    // present.
    ASSERT_TRUE(transportLogTrip(page, "18.5", "2025-02-28"));
    EXPECT_EQ(page.screen->message(), QStringLiteral("Trip logged"));
    // The assignment and the occupancy query come before the second trip, which therefore records
    // 1 student present. Swapping these steps with either trip would change the expected rows.
    page.press(page.screen->assignButton());
    page.press(page.screen->occupancyButton());
    // One student on the 40 seats of "v-1" is 1 / 40 = 0.025, shown as 2.5%. The word "Route"
    // appears twice because the route's own name begins with it.
    EXPECT_EQ(page.screen->occupancyLabel()->text(), QStringLiteral("Route Route r-1: 1/40 (2.5%)"));
    ASSERT_TRUE(transportLogTrip(page, "12"));

    QStringList rows;
    for (QLabel* row : page.screen->tripList()->content()->findChildren<QLabel*>("tripRow"))
        rows << row->text();
    // The later trip was logged without a day and carries the clock's time, 09:00, while the one
    // with a typed date stands at 00:00. The rows run from the latest trip back, not in the order
    // of logging.
    EXPECT_EQ(rows, QStringList({"2025-03-01 09:00 \u00B7 Route r-1 (pickup) \u00B7 Bus v-1 \u00B7 Driver d-1 "
                                 "\u00B7 12.0 km \u00B7 1 present",
                                 "2025-02-28 00:00 \u00B7 Route r-1 (pickup) \u00B7 Bus v-1 \u00B7 Driver d-1 "
                                 "\u00B7 18.5 km \u00B7 0 present"}))
        << "latest first, with the held occupancy";
    std::vector<qint64> present;
    for (const DocumentSnapshot& log : page.all(collections::transportTripLogs)) {
        present.push_back(log.get("studentsPresent").toInteger());
        EXPECT_EQ(log.get("vehicleId").toText(), QStringLiteral("v-1"));
        EXPECT_EQ(log.get("driverId").toText(), QStringLiteral("d-1"));
    }
    // Sorting makes the comparison independent of the order in which the store returns the two
    // logs.
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<qint64>{0, 1}));
}

TEST(TransportWorkflowScreen, BusyDisablesTheButtonsAndAGoneRouteIsNoLongerChosen) {
    TransportWorkflowPage page;
    page.screen->setBusy(true);
    // All four actions are locked together while the screen is busy, so that a second one cannot
    // start during the first.
    for (QPushButton* button : {page.screen->assignButton(), page.screen->occupancyButton(), page.screen->tripButton(),
                                page.screen->remindersButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    page.screen->setBusy(false);
    EXPECT_TRUE(page.screen->assignButton()->isEnabled());

    page.chooseEverything();
    ASSERT_EQ(page.screen->selectedRouteId(), QStringLiteral("r-1"));
    // The route is removed behind the screen's back, so the provider is invalidated to make it
    // read the store again. The choice must then be dropped; a kept id would let the user assign a
    // student to a route that no longer exists.
    ASSERT_TRUE(page.service().collection(collections::transportRoutes).doc("r-1").remove());
    page.container().invalidate(routesProvider);
    testing::drainEvents();
    EXPECT_EQ(page.screen->selectedRouteId(), std::nullopt);
    // With no route chosen, the stops s-1 and s-2 are gone and just the entry for any stop is
    // left.
    EXPECT_EQ(page.screen->stopField()->entries(), QStringList({TransportWorkflowScreen::anyStop}));
    page.press(page.screen->assignButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Select a route"));
}

// A school admin is signed in because the transport manager is refused permission to send notices.
// The vehicle under maintenance is stored after the screen has loaded, and the reminders still
// have to take the current records into account.
TEST(TransportWorkflowScreen, RemindersAndRefusalsShowInTheBanner) {
    TransportWorkflowPage page(UserRole::schoolAdmin);
    Vehicle workshop = transportVehicle("v-2", 30);
    workshop.status = QStringLiteral("maintenance");
    page.put(collections::transportVehicles, "v-2", vehicleToJson(workshop));
    page.press(page.screen->remindersButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Sent 1 compliance notices"));

    // With a route but no student chosen, the refusal moves on from "Select a route" to "Student
    // required", so the route is checked first. Nothing may be written in either case.
    ASSERT_TRUE(pickChoiceShown(*page.screen->routeField(), "Route r-1 (12.5 km)"));
    page.press(page.screen->assignButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Student required"));
    EXPECT_TRUE(page.all(collections::transportAssignments).empty());
}

// The records are the same as in the test before and only the role differs, so the refusal comes
// from the permission and not from a lack of anything to send. The empty notices collection shows
// that nothing was written before the refusal.
TEST(TransportWorkflowScreen, ARefusedReminderSaysItWasRefused) {
    TransportWorkflowPage page(UserRole::transportManager);
    Vehicle workshop = transportVehicle("v-2", 30);
    workshop.status = QStringLiteral("maintenance");
    page.put(collections::transportVehicles, "v-2", vehicleToJson(workshop));
    page.press(page.screen->remindersButton());
    EXPECT_EQ(page.screen->message(), QStringLiteral("Permission denied: you may not send notices"));
    EXPECT_TRUE(page.all(collections::notices).empty());
}

} // namespace
} // namespace morvik
