/*
 * Drives the homework form and the homework list through the harness's routes, as a user would:
 * fill in, click, then look at the stored record, the location and the snack message. The harness
 * stands in for the outside world. Its repository can be told to refuse a call, its file selector
 * gives prepared answers, and its storage can refuse a file or run a hook in the middle of an
 * upload. These have to be set before the click that uses them. The form tests cover a new
 * homework, an edit, uploads, missing input and missing permission; the last test follows the list
 * to its edit route.
 */
#include "app/features/homework/presentation/screens/homework_form_screen.h"

#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/homework/presentation/screens/homework_list_screen.h"
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"

#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "homework_screens_harness.h"
#include "support/class_section_choosing.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::homeworkScreensClick;
using testing::HomeworkScreensHarness;
using testing::homeworkScreensHomework;
using testing::homeworkScreensUser;

// Reads the accessible names of the attachment chips in the order they are found under the chip
// area, which the tests compare with the order of the attachments.
QStringList homeworkFormChipLabels(const HomeworkFormScreen& form) {
    QStringList labels;
    for (const QWidget* chip : form.attachmentChips()->findChildren<QWidget*>(QStringLiteral("fileChip")))
        labels << chip->accessibleName();
    return labels;
}

// Fills the inputs that start empty and are required. Subject and due date keep what the form
// already holds, so a caller can check the defaults or set them beforehand.
void homeworkFormFill(HomeworkFormScreen& form) {
    form.textField("Title")->setText("Fractions");
    form.textField("Description")->setText("Exercises 1 to 10");
    testing::chooseClassAndSection(*form.classSectionChoice(), "Class 5", "A");
}

// Reads school "A" back through the repository rather than from the form. A failed read counts as
// no homework.
std::vector<Homework> homeworkFormStored(HomeworkScreensHarness& env) {
    const auto list = env.repository->getHomeworks({.schoolId = QStringLiteral("A")});
    return list ? *list : std::vector<Homework>{};
}

// A new form starts with "Math" and the same time tomorrow, offers days from today to 1 January 2030,
// and saves what it shows: a new "Active" homework of the signed-in teacher in the school in effect.
TEST(HomeworkFormScreen, NewHomeworkDefaultsAndSave) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/new"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->subjectField()->currentText(), "Math");
    EXPECT_EQ(form->subjectField()->entries(), (QStringList{"Math", "Science", "English"}));
    // 86,400 seconds are 24 hours, so a clock on 1 June 2026 gives 2 June at the same time of day.
    EXPECT_EQ(form->dueDateRow()->value(), env.now().addSecs(86'400));
    EXPECT_EQ(form->dueDateRow()->shownText(), "2026-06-02");
    DatePickerDialog* picker = form->dueDateRow()->openPicker();
    EXPECT_EQ(picker->calendar()->minimumDate(), env.now().date());
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2030, 1, 1));
    // Dismissing the picker must leave the due date alone; the saved record is checked below for
    // the default still being there.
    picker->reject();
    drainEvents();

    homeworkFormFill(*form);
    homeworkScreensClick(*form->saveButton());
    const std::vector<Homework> stored = homeworkFormStored(env);
    // Asserted before front() is taken, which is undefined on an empty vector.
    ASSERT_EQ(stored.size(), 1u);
    const Homework& saved = stored.front();
    EXPECT_FALSE(saved.id.isEmpty());
    EXPECT_EQ(saved.schoolId, "A");
    EXPECT_EQ(saved.teacherId, "teacher-1");
    EXPECT_EQ(saved.status, "Active");
    EXPECT_EQ(saved.subject, "Math");
    EXPECT_EQ(saved.classId, "5") << "the chosen class's id";
    EXPECT_EQ(saved.sectionId, "A");
    EXPECT_EQ(saved.dueDate.dateTime, env.now().addSecs(86'400)) << "the present time of day, tomorrow";
    // Exact equality is possible because the form takes its time from the harness's clock and not
    // from the system's.
    EXPECT_EQ(saved.assignedDate.dateTime, env.now());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework")) << "the form closed";
}

TEST(HomeworkFormScreen, PickedDayIsStoredAtMidnight) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/new"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    DatePickerDialog* picker = form->dueDateRow()->openPicker();
    // A day inside the range the picker offers, which runs from 1 June 2026 to 1 January 2030.
    picker->calendar()->setSelectedDate(QDate(2026, 6, 15));
    picker->accept();
    drainEvents();
    EXPECT_EQ(form->dueDateRow()->shownText(), "2026-06-15");
    homeworkFormFill(*form);
    homeworkScreensClick(*form->saveButton());
    const std::vector<Homework> stored = homeworkFormStored(env);
    ASSERT_EQ(stored.size(), 1u);
    // A picked day brings no time of day and is stored as local midnight, unlike the untouched
    // default, which keeps the present time.
    EXPECT_EQ(stored.front().dueDate.dateTime, QDateTime(QDate(2026, 6, 15), QTime(0, 0), Qt::LocalTime));
}

TEST(HomeworkFormScreen, EmptyFieldsAreRequiredAndNothingIsSaved) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/new"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    // One field is filled so that the test sees the fields judged separately: the title stays
    // without an error while the other three report theirs.
    form->textField("Title")->setText("Only a title");
    homeworkScreensClick(*form->saveButton());
    QStringList messages;
    for (MorvikTextField* field : {form->textField("Title"), form->textField("Description")})
        messages << field->errorText();
    // Appended after title and description, so the list reads title, description, class, section,
    // the order the expected messages follow.
    messages << form->classSectionChoice()->classField()->errorText()
             << form->classSectionChoice()->sectionField()->errorText();
    EXPECT_EQ(messages, (QStringList{"", "Required", "Required", "Required"}));
    EXPECT_TRUE(homeworkFormStored(env).empty());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/new"));
}

// A failed save keeps the form with its message; nothing closes.
TEST(HomeworkFormScreen, FailedSaveKeepsTheFormOpen) {
    HomeworkScreensHarness env;
    // Refusals are keyed by the repository method's name; this one makes the create call fail with
    // the given text.
    env.repository->refusals["createHomework"] = QStringLiteral("Failed to create homework: disk full");
    env.go(QStringLiteral("/dashboard/academics/homework/new"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    homeworkFormFill(*form);
    homeworkScreensClick(*form->saveButton());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/new"));
    EXPECT_EQ(env.snackMessage(), "Failed to create homework: disk full");
    // The button has to come back on after the failure, so that the user can try again with the
    // input still in the form.
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

// While a file uploads both buttons are off and the bar shows; the stored file's address becomes
// "Attachment 1" under its storage path; a refused upload leaves the list and says why.
TEST(HomeworkFormScreen, UploadDisablesBothButtonsAndAddsTheAddress) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/new"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    env.selector->answers = {env.localFile("sheet.pdf")};
    // Set from inside the hook. The expectations there count for nothing if the hook is not run,
    // so the flag is checked after the click.
    bool checked = false;
    // The busy state exists just while the file is being stored and is over when the click helper
    // returns, so it is observed from within the storage call. The hook refers to the local flag
    // and form by reference.
    env.storage.whilePutting = [&](const QString&) {
        checked = true;
        EXPECT_FALSE(form->addAttachmentButton()->isEnabled());
        EXPECT_FALSE(form->saveButton()->isEnabled());
        EXPECT_FALSE(form->uploadProgress()->isHidden());
    };
    homeworkScreensClick(*form->addAttachmentButton());
    EXPECT_TRUE(checked);
    EXPECT_EQ(env.selector->asked.front(), (QStringList{"pdf", "jpg", "jpeg", "png", "doc", "docx"}));
    ASSERT_EQ(env.storage.putPaths.size(), 1);
    // The path is made of the folder, the school, then the clock's milliseconds since 1970 joined
    // to the file's own name, so the same name picked at another moment gets another path.
    EXPECT_EQ(env.storage.putPaths.front(),
              QStringLiteral("homework_attachments/A/%1_sheet.pdf").arg(env.now().toMSecsSinceEpoch()));
    ASSERT_EQ(form->attachments().size(), 1);
    EXPECT_TRUE(form->attachments().front().startsWith("file://"));
    EXPECT_EQ(homeworkFormChipLabels(*form), QStringList{"Attachment 1"});
    EXPECT_TRUE(form->addAttachmentButton()->isEnabled());
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_TRUE(form->uploadProgress()->isHidden());

    // Cleared so that the second upload does not run the checks of the first one again.
    env.storage.whilePutting = {};
    env.storage.refusal = QStringLiteral("quota exceeded");
    env.selector->answers = {env.localFile("photo.png")};
    homeworkScreensClick(*form->addAttachmentButton());
    // The reason from storage need only occur in the message, which leaves room for words around
    // it.
    EXPECT_TRUE(env.snackMessage().contains("quota exceeded")) << env.snackMessage().toStdString();
    EXPECT_EQ(form->attachments().size(), 1);
    EXPECT_TRUE(form->addAttachmentButton()->isEnabled());
    EXPECT_TRUE(form->saveButton()->isEnabled());

    // An empty answer stands for a file dialog closed without a choice.
    env.selector->answers = {std::nullopt};
    homeworkScreensClick(*form->addAttachmentButton());
    // The refused upload was recorded as an attempt as well, so two paths are expected: sheet.pdf
    // and photo.png.
    EXPECT_EQ(env.storage.putPaths.size(), 2) << "a dismissed dialog uploads nothing";
}

// Editing starts from the listed homework and keeps what only it knows; equal addresses share the
// number of the first; a removed chip leaves its file in storage.
TEST(HomeworkFormScreen, EditKeepsTheRecordsOwnFields) {
    HomeworkScreensHarness env;
    // The due day lies before the clock's 1 June 2026 and the subject is not among the three
    // offered, so the form has to accept values a new homework could not be given.
    Homework homework = homeworkScreensHomework("hw-1", "Essay", QDate(2026, 5, 28), "History");
    const QString first = env.storedAddress("homework_attachments/A/1_a.pdf");
    const QString second = env.storedAddress("homework_attachments/A/2_b.pdf");
    // The first address occurs twice. Numbering by first occurrence gives 1, 2, 1, where numbering
    // by position would give 1, 2, 3.
    homework.attachments = {first, second, first};
    env.store(homework);
    env.go(QStringLiteral("/dashboard/academics/homework/edit/hw-1"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    // Lets pending events run so that the homework has been filled into the form before its fields
    // are read.
    drainEvents();
    ASSERT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(form->textField("Title")->text(), "Essay");
    EXPECT_EQ(form->subjectField()->currentText(), "History") << "a stored subject beyond the three stays";
    EXPECT_EQ(form->dueDateRow()->shownText(), "2026-05-28");
    DatePickerDialog* picker = form->dueDateRow()->openPicker();
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2026, 5, 28)) << "widened to the earlier due day";
    picker->reject();
    drainEvents();
    EXPECT_EQ(homeworkFormChipLabels(*form), (QStringList{"Attachment 1", "Attachment 2", "Attachment 1"}));

    // Index 1 is the chip of the second address. Removing it leaves the first address in place
    // twice, which shows that equal addresses are not merged.
    QToolButton* removeSecond = form->attachmentChips()
                                    ->findChildren<QWidget*>(QStringLiteral("fileChip"))
                                    .at(1)
                                    ->findChild<QToolButton*>(QStringLiteral("chipDelete"));
    ASSERT_NE(removeSecond, nullptr);
    homeworkScreensClick(*removeSecond);
    EXPECT_EQ(form->attachments(), (QStringList{first, first}));
    EXPECT_TRUE(env.storage.metadata("homework_attachments/A/2_b.pdf").hasValue()) << "the file stays stored";

    form->textField("Title")->setText("Essay, revised");
    homeworkScreensClick(*form->saveButton());
    ASSERT_EQ(env.repository->updates.size(), 1u);
    const Homework& saved = env.repository->updates.front();
    EXPECT_EQ(saved.id, homework.id);
    EXPECT_EQ(saved.schoolId, homework.schoolId);
    // The signed-in teacher is "teacher-1" and a new homework is "Active". Finding "teacher-9"
    // here and "Draft" below shows that saving an edit does not put the defaults of a new record
    // over the stored ones.
    EXPECT_EQ(saved.teacherId, "teacher-9");
    EXPECT_EQ(saved.assignedDate, homework.assignedDate);
    EXPECT_EQ(saved.status, "Draft");
    EXPECT_EQ(saved.createdAt, homework.createdAt);
    // Of the record's times this one moves to the present, while the assigned and created times
    // stay as they were.
    EXPECT_EQ(saved.updatedAt, PreciseDateTime(env.now()));
    EXPECT_EQ(saved.subject, "History");
    EXPECT_EQ(saved.title, "Essay, revised");
    EXPECT_EQ(saved.attachments, (QStringList{first, first}));
}

// An id the list does not hold is refused: no save, and nothing new is written.
TEST(HomeworkFormScreen, MissingHomeworkIsNotFound) {
    HomeworkScreensHarness env;
    // Another homework is stored, so the list is not empty and the id in the route is looked for
    // among real entries.
    env.store(homeworkScreensHomework("hw-1", "Essay", QDate(2026, 6, 8)));
    env.go(QStringLiteral("/dashboard/academics/homework/edit/gone"));
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Homework not found");
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // Filled in completely, so that missing input cannot be the reason why nothing is saved.
    homeworkFormFill(*form);
    // Called on the button directly; Qt ignores click() on a disabled button, so the save must not
    // start.
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(homeworkFormStored(env).size(), 1u);
    EXPECT_TRUE(env.repository->updates.empty());
}

struct HomeworkRefusedPage {
    const char* location;
};

class HomeworkFormRefusals : public ::testing::TestWithParam<HomeworkRefusedPage> {};

// Without homeworkManage the form and the teacher page go to "/unauthorized" at once.
TEST_P(HomeworkFormRefusals, GoToUnauthorizedWithoutManage) {
    HomeworkScreensHarness env(homeworkScreensUser(UserRole::student, "student-1"));
    env.go(QString::fromLatin1(GetParam().location));
    drainEvents();
    EXPECT_EQ(env.location(), QStringLiteral("/unauthorized"));
}

// No homework is stored for the edit route: the refusal depends on the user's permission and not
// on whether "hw-1" exists.
INSTANTIATE_TEST_SUITE_P(Pages, HomeworkFormRefusals,
                         ::testing::Values(HomeworkRefusedPage{"/dashboard/academics/homework/new"},
                                           HomeworkRefusedPage{"/dashboard/academics/homework/edit/hw-1"},
                                           HomeworkRefusedPage{"/dashboard/academics/homework/teacher"}));

// Any status segment shows the same list: due day, subject, and the edit button to the form.
TEST(HomeworkListScreen, ListsEveryHomeworkWithItsEditRoute) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/list/anything"));
    auto* list = env.page<HomeworkListScreen>();
    ASSERT_NE(list, nullptr);
    // Nothing is stored yet, so the page has no cards and must show the text checked below.
    EXPECT_TRUE(list->cards().empty());
    EXPECT_NE(list->findChild<QLabel*>(), nullptr);
    QStringList texts;
    for (QLabel* label : list->contentSlot()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("No homework records found.")) << texts.join(" / ").toStdString();

    // The Refresh button loads the list again.
    env.store(homeworkScreensHomework("hw-1", "Essay", QDate(2026, 6, 8), "English"));
    QPushButton* refresh = nullptr;
    for (QPushButton* button : list->findChildren<QPushButton*>())
        if (button->text() == "Refresh") refresh = button;
    ASSERT_NE(refresh, nullptr);
    homeworkScreensClick(*refresh);
    // The homework was stored after the page had opened, so this card comes from the reload.
    ASSERT_EQ(list->cards().size(), 1u);
    QStringList lines;
    for (QLabel* label : list->cards().front()->findChildren<QLabel*>())
        lines << label->text();
    EXPECT_TRUE(lines.contains("Due: 2026-06-08 | Subject: English")) << lines.join(" / ").toStdString();
    // Uses the button of the card itself, so the route's last segment must be that homework's id.
    homeworkScreensClick(*HomeworkListScreen::editButtonOf(*list->cards().front()));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/edit/hw-1"));

    env.go(QStringLiteral("/dashboard/academics/homework/list/pending"));
    ASSERT_NE(env.page<HomeworkListScreen>(), nullptr);
    EXPECT_EQ(env.page<HomeworkListScreen>()->cards().size(), 1u) << "any status segment, the same list";
}

} // namespace
} // namespace morvik
