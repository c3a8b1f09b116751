/*
 * Opens the parent details page by its route and checks what it shows for a stored, a linked, a
 * missing and another school's parent. Each test writes its records through the harness first and
 * then navigates, because the page reads the parent when it opens. Expected texts are read from
 * labels found by object name, or through detailValue by section and label. Clicks are judged by
 * the route and by the stored data, which show whether anything really happened.
 */
#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/parents/presentation/screens/parent_details_screen.h"

#include "../students/student_fixtures.h"
#include "parent_screens_harness.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

class ParentDetailsScreenTest : public ::testing::Test {
protected:
    // Looks the page up anew on each call, so it must be the page on show. Tests that leave the
    // route must not call it afterwards.
    ParentDetailsScreen& details() { return *env.page<ParentDetailsScreen>(); }
    // Searches only inside the slot's present content, so texts from a replaced busy or message
    // view are not picked up. The order is that of the child widgets.
    QStringList labelTexts(const QString& objectName) {
        QStringList texts;
        for (const QLabel* label : details().contentSlot()->content()->findChildren<QLabel*>(objectName))
            texts << label->text();
        return texts;
    }

    ParentScreensHarness env;
};

TEST_F(ParentDetailsScreenTest, ShowsTheProfileByItsSections) {
    Parent parent = sampleParent(QStringLiteral("pa-1"));
    // Sets one or two optional fields on each side and leaves the others absent, so the same
    // section shows both a value and "N/A".
    parent.fatherOccupation = QStringLiteral("Farmer");
    parent.motherEmail = QStringLiteral("mala@example.in");
    parent.primaryContactName = QStringLiteral("Ravi");
    parent.country = QStringLiteral("Nepal");
    env.store(parent);
    // Navigates through the router without draining events, so the read is still pending and the
    // busy ring can be seen. drainEvents below then lets the answer arrive.
    env.router().go(QStringLiteral("/dashboard/parents/pa-1"));
    ASSERT_NE(env.page<ParentDetailsScreen>(), nullptr);
    EXPECT_NE(details().contentSlot()->content()->findChild<QWidget*>(QStringLiteral("busyIndicator")), nullptr)
        << "a ring until the answer comes";
    drainEvents();

    EXPECT_EQ(labelTexts(QStringLiteral("profileName")), QStringList{"Ravi Rao & Mala Rao"});
    EXPECT_EQ(labelTexts(QStringLiteral("profileCode")), QStringList{"ID: P-001"});
    struct Row {
        const char* section;
        const char* label;
        const char* value;
    };
    // The address row joins four fields into one line and leaves the country out, although it is
    // set to Nepal here. The contact number comes from the sample parent.
    for (const Row& row : {Row{"Father Info", "Name", "Ravi Rao"}, Row{"Father Info", "Occupation", "Farmer"},
                           Row{"Father Info", "Mobile", "N/A"}, Row{"Mother Info", "Name", "Mala Rao"},
                           Row{"Mother Info", "Email", "mala@example.in"}, Row{"Mother Info", "Occupation", "N/A"},
                           Row{"Primary / Emergency Contact", "Contact Name", "Ravi"},
                           Row{"Primary / Emergency Contact", "Contact Number", "9000000001"},
                           Row{"Address", "Details", "1 Lake Road, Pune, MH - 411001"}})
        EXPECT_EQ(details().detailValue(row.section, row.label), QString::fromUtf8(row.value))
            << row.section << " " << row.label;
    EXPECT_EQ(labelTexts(QStringLiteral("noLinkedStudents")), QStringList{"No students linked yet."});
    QStringList documents;
    for (QWidget* row : details().findChildren<QWidget*>(QStringLiteral("documentRow"))) {
        // The last label of a row is the one that holds the document's title.
        documents << row->findChildren<QLabel*>().last()->text();
        EXPECT_TRUE(row->findChildren<QAbstractButton*>().isEmpty()) << "the document rows start nothing";
    }
    EXPECT_EQ(documents, (QStringList{"Aadhaar Card", "ID Proof", "Address Proof", "Family Documents"}));
}

TEST_F(ParentDetailsScreenTest, LinkedStudentsAreChipsWithTheirNamesWhoseRemoveMarkChangesNothing) {
    Parent parent = sampleParent(QStringLiteral("pa-1"));
    // Only st-9 is seeded below, so st-3 is a link with no student behind it. The ids are also out
    // of alphabetical order, which shows that the chips follow the stored order.
    parent.linkedStudentIds = {QStringLiteral("st-9"), QStringLiteral("st-3")};
    env.store(parent);
    Student student = sampleStudent(QStringLiteral("st-9"), QStringLiteral("A"));
    student.firstName = QStringLiteral("Kavya");
    env.students().seed(student);
    // A copy of the whole stored document, so that a change to any field by the remove mark would
    // show, not just one to the links.
    const DocumentMap before = env.storedData(QStringLiteral("pa-1"));
    env.go(QStringLiteral("/dashboard/parents/pa-1"));
    EXPECT_EQ(labelTexts(QStringLiteral("linkedStudentName")), (QStringList{"Kavya Rao", "Student not found (st-3)"}))
        << "a name, not an id; a student the register cannot give says so";
    EXPECT_TRUE(labelTexts(QStringLiteral("noLinkedStudents")).isEmpty());
    auto* remove = details().findChild<QAbstractButton*>(QStringLiteral("removeMark"));
    ASSERT_NE(remove, nullptr);
    parentScreensClick(*remove);
    EXPECT_EQ(env.storedData(QStringLiteral("pa-1")), before);
    EXPECT_EQ(labelTexts(QStringLiteral("linkedStudentName")), (QStringList{"Kavya Rao", "Student not found (st-3)"}));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/pa-1"));

    auto* link = details().findChild<QPushButton*>(QStringLiteral("linkStudentButton"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Link Student"));
    parentScreensClick(*link);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students"));
}

TEST_F(ParentDetailsScreenTest, AMissingOrForeignParentShowsTheFailuresMessage) {
    Parent foreign = sampleParent(QStringLiteral("pa-b"));
    DocumentMap data = parentToDocument(foreign);
    // Writes the document straight to the database with another school's id, whereas parents saved
    // in this school carry "A".
    data.set("schoolId", "B");
    ASSERT_TRUE(env.stored().doc(QStringLiteral("pa-b")).set(data));
    // Both cases must give the same text, so the page does not reveal that pa-b exists in another
    // school.
    for (const char* id : {"gone", "pa-b"}) {
        env.go(QStringLiteral("/dashboard/parents/") + QString::fromLatin1(id));
        auto* message = details().contentSlot()->content()->findChild<QLabel*>(QStringLiteral("centredMessage"));
        ASSERT_NE(message, nullptr) << id;
        EXPECT_EQ(message->text(), QStringLiteral("Parent not found")) << id;
    }
}

} // namespace
} // namespace morvik::testing
