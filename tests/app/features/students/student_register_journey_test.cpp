/*
 * Follows one student from the form to the cloud and back to the screen. The student is saved with
 * the network off, has to show in the list while the cloud is still empty, is uploaded by a sync,
 * and is then opened from its card. Page pointers are fetched again after a step that may replace
 * the page.
 */
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_details_screen.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/screens/student_list_screen.h"

#include "student_form_filling.h"
#include "student_register_journey.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace morvik::testing {
namespace {

// The titles in the order of the cards, so a comparison also covers the order and the number of
// cards.
QStringList journeyTitles(const StudentListScreen& list) {
    QStringList titles;
    for (ListTile* card : list.cards())
        titles << card->title();
    return titles;
}

TEST(StudentRegisterJourneyTest, AStudentCreatedOfflineIsListedReachesTheCloudBySyncAndOpensInItsDetails) {
    StudentRegisterJourney journey;
    ASSERT_TRUE(journey.stackReady);
    journey.router().go(QStringLiteral("/dashboard/students/list"));
    // Lets pending events run, so that the new page is in place before it is looked up.
    drainEvents();
    ASSERT_NE(journey.page<StudentListScreen>(), nullptr);
    EXPECT_TRUE(journey.page<StudentListScreen>()->cards().empty());

    journey.router().push(QStringLiteral("/dashboard/students/new"));
    drainEvents();
    StudentFormScreen* form = journey.page<StudentFormScreen>();
    ASSERT_NE(form, nullptr);
    studentFormFillValid(*form);
    studentFormSave(*form);

    // The form pointer is not used beyond this point, because saving closes that page.
    StudentListScreen* list = journey.page<StudentListScreen>();
    ASSERT_NE(list, nullptr) << "the form closed back to the list";
    EXPECT_EQ(journeyTitles(*list), QStringList({"Asha Rao"}));
    EXPECT_TRUE(journey.cloudStudents().empty()) << "offline, nothing went to the cloud";

    journey.offline.network->set(true);
    // The sync reports through a future, so the event loop has to be kept running until it
    // finishes.
    const QFuture<void> run = journey.offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
    ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
    drainEvents();
    const std::vector<DocumentSnapshot> uploaded = journey.cloudStudents();
    // Exactly one document, so the sync neither lost the student nor uploaded it twice.
    ASSERT_EQ(uploaded.size(), 1u);
    const auto inCloud = studentFromDocument(uploaded[0]);
    ASSERT_TRUE(inCloud) << inCloud.failure().message.toStdString();
    EXPECT_EQ(inCloud->fullName(), "Asha Rao");
    EXPECT_EQ(inCloud->schoolId, "A");
    EXPECT_EQ(inCloud->dateOfBirth.dateTime, studentFormBirth);

    list = journey.page<StudentListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cards().size(), 1u);
    QTest::mouseClick(list->cards()[0]->card(), Qt::LeftButton);
    drainEvents();
    StudentDetailsScreen* details = journey.page<StudentDetailsScreen>();
    ASSERT_NE(details, nullptr);
    // The id given while offline survives the upload. If the cloud gave a new one, a page opened
    // from the local list would point at another document.
    EXPECT_EQ(details->studentId(), uploaded[0].id()) << "the id the form gave is the cloud's";
    // The details load after the page opens, so the labels are collected only once loading has
    // ended.
    ASSERT_TRUE(processEventsUntil([&] { return !details->isLoading(); }));
    QStringList shown;
    for (const QLabel* label : details->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("Asha Rao"));
    EXPECT_TRUE(shown.contains("2015-03-04"));
}

} // namespace
} // namespace morvik::testing
