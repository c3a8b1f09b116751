/*
 * Drives the result pages the way a user does: it chooses an examination and a class, presses a
 * button, lets the event loop run and then reads the labels, messages and stored documents. The
 * pages cover marks entry, result processing, report cards, analytics and export. Most tests build
 * their page over ResultScreensEnvironment, a signed-in user of school A with two examinations and
 * a few students. Pages load and save through the event loop, so a check comes after draining the
 * events, except where the state in between is what is being tested. The export tests put file and
 * print dialogs in memory and read the resulting PDFs back.
 */
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"
#include "app/features/examination/presentation/screens/marks_entry_screen.h"
#include "app/features/examination/presentation/screens/report_card_detail_screen.h"
#include "app/features/examination/presentation/screens/report_card_list_screen.h"
#include "app/features/examination/presentation/screens/result_analytics_screen.h"
#include "app/features/examination/presentation/screens/result_list_screen.h"
#include "app/features/examination/presentation/screens/student_report_cards_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/state/clock_provider.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/student_providers.h"
#include "examination_fixtures.h"
#include "result_test_students.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/printing_providers.h"
#include "morvik/platform/plugin_names.h"

#include "support/class_section_choosing.h"
#include "support/confirming.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_printing_plugin.h"
#include "support/pdf_reading.h"
#include "support/temporary_folder.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/school_classes.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace morvik {
namespace {

// The uid matters when the user is a student: "s1" makes the account that of student s1.
AppUser resultScreensUser(UserRole role, const QString& uid = QStringLiteral("u-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = "A"};
}

// A signed-in user of school A over the memory cloud (no offline stack): examination e1 of class 10 A
// in Maths and Science out of 100, e2 naming no subjects, students s1 and s2 of class 10 A and s3 of
// the same class in school B; the school's own subjects are Biology and Chemistry, its classes "Class
// 10" (id "10") and "Class 9", each with a section "A" (of ids "A" and "9A").
class ResultScreensEnvironment : public testing::SignedInContainer {
public:
    // The test's own overrides come in through `more` and are joined by the student register and
    // the missing offline stack, since `start` takes them all at once. The school's documents are
    // stored after that, so a page built on a finished environment finds them.
    explicit ResultScreensEnvironment(AppUser user = resultScreensUser(UserRole::principal),
                                      std::vector<ProviderOverride> more = {})
        : SignedInContainer(std::move(user)) {
        more.push_back(studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(students)));
        // A null bootstrap is how the absence of an offline stack is expressed.
        more.push_back(hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>()));
        start(std::move(more));
        Examination e1 = testing::sampleExamination("e1");
        e1.subjects = {"Maths", "Science"};
        store("examinations", "e1", examinationToDocument(e1));
        Examination e2 = testing::sampleExamination("e2");
        e2.name = "Unit test e2";
        e2.subjects = {};
        store("examinations", "e2", examinationToDocument(e2));
        for (const char* name : {"Biology", "Chemistry"})
            store("subjects", name, subjectToDocument(Subject{name, "A", name, name, 1, false, true}));
        testing::storeClass(documents(), "A", "10", "Class 10", "ay-1", 10);
        testing::storeSection(documents(), "A", "10", "A", "A");
        testing::storeClass(documents(), "A", "9", "Class 9", "ay-1", 9);
        testing::storeSection(documents(), "A", "9", "9A", "A");
        // s3 has the same class but another school, so a listing that left out the school would
        // show three students instead of two.
        students->seed({testing::resultTestStudent("s1"), testing::resultTestStudent("s2"),
                        testing::resultTestStudent("s3", "10", "B")});
    }

    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(documents().collection(collection).doc(id).set(data));
    }
    // The mark's own id stays empty. The document id is derived from examination, student and
    // subject, the same id under which the tests later look for marks saved by the page.
    void storeMark(const QString& studentId, const QString& subject, qint64 marks) {
        store("student_marks", studentMarkId("e1", studentId, subject),
              studentMarkToDocument(testing::sampleMark("", studentId, subject, marks)));
    }
    // The rank is lost on this way, because reportCardToJson leaves it out. A test that needs a
    // rank adds it to the JSON and calls `store`.
    void storeCard(ReportCard card) { store("report_cards", card.id, documentMapFromJson(reportCardToJson(card))); }
    // A failed read gives -1, so it cannot be taken for an empty collection.
    qsizetype count(const QString& collection) {
        auto all = documents().collection(collection).get();
        return all ? all->size() : -1;
    }

    std::shared_ptr<testing::StudentRegisterFake> students = std::make_shared<testing::StudentRegisterFake>();
};

// The marks add up to the totals, 45 + 20 = 65 of 50 + 50 = 100, but the percentage is the
// caller's and need not agree with them. The rank is left unset.
ReportCard resultScreensCard(const QString& id, const QString& studentId, double percentage,
                             const QString& schoolId = QStringLiteral("A")) {
    ReportCard card;
    card.id = id;
    card.schoolId = schoolId;
    card.studentId = studentId;
    card.classId = "10";
    card.sectionId = "A";
    card.examId = "e1";
    card.academicYear = "2026";
    card.term = "1";
    card.subjectMarks = {SubjectMark{"Maths", 45, 50, "A", false}, SubjectMark{"Art", 20, 50, "C", false}};
    card.totalMarksObtained = 65;
    card.totalMaxMarks = 100;
    card.percentage = percentage;
    card.finalGrade = "B";
    card.passFailStatus = "Pass";
    card.teacherRemarks = "Steady work";
    card.status = "Generated";
    card.createdAt = QDateTime(QDate(2026, 5, 1), QTime(8, 0));
    return card;
}

// Qt emits `activated` only when a user picks an entry, not for setCurrentIndex, so a page
// listening for it would miss the choice without the second line.
void resultScreensChoose(AppDropdownField<QString>& field, int index) {
    field.comboBox()->setCurrentIndex(index);
    Q_EMIT field.comboBox()->activated(index);
}

// The texts of the labels under `widget`, in creation order.
QStringList resultScreensLabels(const QWidget& widget) {
    QStringList texts;
    // findChildren walks the whole tree and ignores visibility, so labels of hidden parts are
    // listed as well.
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// Marks entry.

class MarksEntryScreenTest : public ::testing::Test {
protected:
    // Called by each test itself, so that marks or a lock can be stored before the screen exists.
    // Draining lets the examinations and classes arrive before anything is chosen.
    void open() {
        screen = std::make_unique<MarksEntryScreen>(env.container());
        testing::drainEvents();
    }
    // `exam` is the position in the examination field: 0 is e1 with its two subjects, 1 is e2,
    // which names none.
    void fill(int exam, const QString& className = "Class 10", const QString& sectionName = "A") {
        resultScreensChoose(*screen->examinationField(), exam);
        testing::chooseClassAndSection(*screen->classSectionChoice(), className, sectionName);
    }
    void load() {
        screen->loadButton()->click();
        testing::drainEvents();
    }
    void save() {
        screen->saveButton()->click();
        testing::drainEvents();
    }
    // The tests rely on the order of the rows: input 0 belongs to s1 and input 1 to s2.
    QList<QLineEdit*> marksInputs() const { return screen->body()->findChildren<QLineEdit*>("marksInput"); }

    ResultScreensEnvironment env{resultScreensUser(UserRole::teacher)};
    // Declared after env, so the screen is destroyed first, while the container it uses still
    // exists.
    std::unique_ptr<MarksEntryScreen> screen;
};

TEST_F(MarksEntryScreenTest, LoadsTheSchoolsStudentsWithTheirMarksInTheExaminationsSubjects) {
    env.storeMark("s1", "Maths", 70);
    open();
    EXPECT_EQ(screen->examinationField()->entries(), (QStringList{"Half yearly e1", "Unit test e2"}));
    // There is nothing to save before students are loaded, so the button stays hidden until then.
    EXPECT_FALSE(screen->saveButton()->isVisible());
    EXPECT_TRUE(resultScreensLabels(*screen->body()).contains("No students loaded. Select criteria and press Load."));

    fill(0);
    EXPECT_EQ(screen->subjectField()->entries(), (QStringList{"Maths", "Science"}));
    EXPECT_EQ(screen->subjectField()->value(), QString("Maths"));
    load();
    ASSERT_TRUE(env.students->lastAsked());
    EXPECT_EQ(env.students->lastAsked()->schoolId, QString("A"));
    ASSERT_EQ(screen->marks().size(), 2u);
    EXPECT_EQ(screen->marks()[0].marksObtained, 70);
    EXPECT_FALSE(screen->marks()[0].id.isEmpty());
    // A student without a stored mark still gets an entry, with an empty id and 0 marks. The 70 of
    // s1 comes with an id, as it was read from a document.
    EXPECT_EQ(screen->marks()[1], (StudentMark{"", "A", "e1", "s2", "Maths", 0, false, 0, ""}));
    const QStringList labels = resultScreensLabels(*screen->body());
    EXPECT_TRUE(labels.contains("Pupil s1") && labels.contains("ID: ADM-s2")) << labels.join("|").toStdString();
    EXPECT_FALSE(labels.contains("Pupil s3"));

    // An examination naming no subjects is marked in the school's subjects.
    resultScreensChoose(*screen->examinationField(), 1);
    EXPECT_EQ(screen->subjectField()->entries(), (QStringList{"Biology", "Chemistry"}));
}

TEST_F(MarksEntryScreenTest, LoadingNeedsEveryChoice) {
    open();
    testing::chooseClassAndSection(*screen->classSectionChoice(), "Class 10", "A");
    load();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QString("Please fill all fields"));
    resultScreensChoose(*screen->examinationField(), 0);
    // Class 9 also has a section "A", but changing the class drops the section chosen for Class
    // 10. The choice is therefore incomplete again and the load is refused a second time.
    ASSERT_TRUE(testing::pickChoiceShown(*screen->classSectionChoice()->classField(), "Class 9"));
    load();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QString("Please fill all fields"));
    // Neither refused load may get as far as asking for students.
    EXPECT_FALSE(env.students->lastAsked());
}

TEST_F(MarksEntryScreenTest, EditedMarksAndAbsenceAreSavedOnceHoweverOftenTheyAreSaved) {
    open();
    fill(0);
    load();
    marksInputs()[0]->setText("88");
    // This text would be refused as a mark, but the same student is ticked as absent below. The
    // save then goes through and stores 0 with isAbsent set.
    marksInputs()[1]->setText("not a number");
    screen->body()->findChildren<QCheckBox*>("absentBox")[1]->setChecked(true);
    save();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QString("Marks saved successfully"));
    EXPECT_EQ(env.count("student_marks"), 2);
    auto s2 = env.documents().collection("student_marks").doc(studentMarkId("e1", "s2", "Maths")).get();
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->get("marksObtained").toInteger(), 0);
    EXPECT_TRUE(s2->get("isAbsent").toBool());
    // The second save writes to the same document ids, so there are still two marks and not four.
    save();
    EXPECT_EQ(env.count("student_marks"), 2);
    EXPECT_EQ(env.documents()
                  .collection("student_marks")
                  .doc(studentMarkId("e1", "s1", "Maths"))
                  .get()
                  ->get("marksObtained")
                  .toInteger(),
              88);
}

TEST_F(MarksEntryScreenTest, MarksOutsideZeroToTheMaximumAreRefusedAndNothingIsSaved) {
    // Both ends belong to the range: 0 and 100 are saved, while -1 and 101 are refused.
    const struct {
        const char* typed;
        bool saved;
    } cases[] = {{"-1", false}, {"101", false}, {"150", false}, {"0", true}, {"100", true}};
    // Each case has its own environment and screen, so a mark saved by one case cannot change the
    // count of the next.
    for (const auto& c : cases) {
        ResultScreensEnvironment fresh{resultScreensUser(UserRole::teacher)};
        MarksEntryScreen entry(fresh.container());
        testing::drainEvents();
        resultScreensChoose(*entry.examinationField(), 0);
        testing::chooseClassAndSection(*entry.classSectionChoice(), "Class 10", "A");
        entry.loadButton()->click();
        testing::drainEvents();
        entry.body()->findChildren<QLineEdit*>("marksInput")[0]->setText(c.typed);
        entry.saveButton()->click();
        testing::drainEvents();
        EXPECT_EQ(testing::shownSnackMessage(entry),
                  c.saved ? QString("Marks saved successfully")
                          : QString("Pupil s1 (ADM-s1): Marks must be between 0 and 100"))
            << c.typed;
        EXPECT_EQ(fresh.count("student_marks"), c.saved ? 1 : 0) << c.typed << ": the empty field is not entered";
    }
}

// The first press names every student whose mark is refused, in the message and under each field.
TEST_F(MarksEntryScreenTest, TheFirstSaveNamesTheStudentOfEachRefusedMark) {
    // In the second case the 40 of s1 is a good mark and is still not saved, because one refused
    // mark holds back the whole press. In the third both students are refused, and their lines
    // follow the order of the rows.
    const struct {
        const char* first;
        const char* second;
        const char* message;
    } cases[] = {
        {"105", "", "Pupil s1 (ADM-s1): Marks must be between 0 and 100"},
        {"40", "abc", "Pupil s2 (ADM-s2): Marks must be numbers such as 45 or 45.5"},
        {"-3", "101",
         "Pupil s1 (ADM-s1): Marks must be between 0 and 100\nPupil s2 (ADM-s2): Marks must be between 0 and 100"},
    };
    for (const auto& c : cases) {
        ResultScreensEnvironment fresh{resultScreensUser(UserRole::teacher)};
        MarksEntryScreen entry(fresh.container());
        testing::drainEvents();
        resultScreensChoose(*entry.examinationField(), 0);
        testing::chooseClassAndSection(*entry.classSectionChoice(), "Class 10", "A");
        entry.loadButton()->click();
        testing::drainEvents();
        const auto inputs = entry.body()->findChildren<QLineEdit*>("marksInput");
        // Checked before the two inputs are used by index.
        ASSERT_EQ(inputs.size(), 2);
        inputs[0]->setText(c.first);
        inputs[1]->setText(c.second);
        entry.saveButton()->click();
        testing::drainEvents();
        EXPECT_EQ(testing::shownSnackMessage(entry), QString(c.message)) << c.first << " " << c.second;
        // The texts under the fields, joined by line breaks, must equal the message. Labels
        // without text belong to rows whose mark is not refused.
        QStringList shown;
        for (const QLabel* label : entry.body()->findChildren<QLabel*>("marksRefusal"))
            if (!label->text().isEmpty()) shown << label->text();
        EXPECT_EQ(shown.join('\n'), QString(c.message)) << c.first << " " << c.second;
        EXPECT_EQ(fresh.count("student_marks"), 0) << "nothing is saved while a mark is refused";
    }
}

// Each typed text of the first student (the second leaves the field empty) and what is stored for them.
TEST_F(MarksEntryScreenTest, MarksAreWholeOrTwoDecimalNumbersWithinTheMaximumAndEmptyIsNotEntered) {
    // A text that is not a number with at most two decimals gets the message about numbers, as 4a
    // and 45.555 do. A well-formed number outside the range, such as 100.5, gets the one about 0
    // and 100. Spaces around a number do not matter.
    const struct {
        const char* typed;
        std::optional<double> stored;
        const char* refusal;
    } cases[] = {
        {"45.5", 45.5, ""},
        {" 72 ", 72, ""},
        {"99.25", 99.25, ""},
        {"100", 100, ""},
        {"4a", std::nullopt, "Pupil s1 (ADM-s1): Marks must be numbers such as 45 or 45.5"},
        {"45.555", std::nullopt, "Pupil s1 (ADM-s1): Marks must be numbers such as 45 or 45.5"},
        {"-1", std::nullopt, "Pupil s1 (ADM-s1): Marks must be between 0 and 100"},
        {"101", std::nullopt, "Pupil s1 (ADM-s1): Marks must be between 0 and 100"},
        {"100.5", std::nullopt, "Pupil s1 (ADM-s1): Marks must be between 0 and 100"},
    };
    for (const auto& c : cases) {
        ResultScreensEnvironment fresh{resultScreensUser(UserRole::teacher)};
        MarksEntryScreen entry(fresh.container());
        // The screen is really shown, at a fixed size, because the checks of the button's
        // visibility, width and place need a layout.
        entry.resize(900, 700);
        entry.show();
        testing::drainEvents();
        resultScreensChoose(*entry.examinationField(), 0);
        testing::chooseClassAndSection(*entry.classSectionChoice(), "Class 10", "A");
        entry.loadButton()->click();
        testing::drainEvents();
        ASSERT_TRUE(entry.saveButton()->isVisible()) << "shown with the students, without a resize";
        EXPECT_GT(entry.saveButton()->width(), 0);
        // Maps the button's centre into the screen. A button laid out beyond the edge would still
        // count as visible but could not be reached.
        EXPECT_TRUE(entry.rect().contains(entry.saveButton()->mapTo(&entry, entry.saveButton()->rect().center())));
        const auto inputs = entry.body()->findChildren<QLineEdit*>("marksInput");
        ASSERT_EQ(inputs.size(), 2);
        EXPECT_EQ(inputs[1]->text(), QString()) << "a mark never entered shows empty, not 0";
        inputs[0]->setText(c.typed);
        entry.saveButton()->click();
        testing::drainEvents();

        auto s1 = fresh.documents().collection("student_marks").doc(studentMarkId("e1", "s1", "Maths")).get();
        ASSERT_TRUE(s1) << c.typed;
        // Reading an absent document succeeds, so the read itself is asserted first and `exists`
        // tells whether a mark was stored.
        EXPECT_EQ(s1->exists(), c.stored.has_value()) << c.typed;
        if (c.stored) EXPECT_DOUBLE_EQ(s1->get("marksObtained").toNumber(), *c.stored) << c.typed;
        EXPECT_EQ(fresh.count("student_marks"), c.stored ? 1 : 0) << c.typed << ": the empty field saves nothing";
        QStringList refusals;
        for (const QLabel* label : entry.body()->findChildren<QLabel*>("marksRefusal"))
            if (!label->text().isEmpty()) refusals << label->text();
        EXPECT_EQ(refusals, *c.refusal ? QStringList{c.refusal} : QStringList()) << c.typed;
    }
}

// Offline the marks entry reads this desk's copy alone, and says so.
TEST(MarksEntryOfflineCopy, SaysItShowsThisDesksMarks) {
    // The cloud repository whose marks read says whether it was complete as told.
    class DeskCopyMarks final : public ExaminationRepository {
    public:
        // The clock comes from a provider and is not owned here, so it is wrapped in a pointer
        // with an empty owner that will not delete it.
        DeskCopyMarks(DocumentDatabase documents, const Clock* clock)
            : real_(std::move(documents), std::shared_ptr<const Clock>(std::shared_ptr<void>(), clock)) {}
        // Looked at on every read, so the test can change it between two screens that share this
        // repository.
        bool complete = true;

        FailureOr<ExamMarksRead> readExamMarks(const QString& schoolId, const QString& examId,
                                               const std::optional<QString>& subject) override {
            auto read = real_.readExamMarks(schoolId, examId, subject);
            // Only the flag is replaced. The marks stay as the cloud repository read them, and a
            // failed read is passed on untouched.
            if (read) read->complete = complete;
            return read;
        }
        // From here on each call goes unchanged to the real repository, so the page behaves as
        // usual apart from the flag.
        FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId,
                                                            const std::optional<QString>& classId,
                                                            const std::optional<QString>& term) override {
            return real_.getExaminations(schoolId, classId, term);
        }
        FailureOr<Examination> createExamination(const Examination& e) override { return real_.createExamination(e); }
        FailureOr<Examination> updateExamination(const Examination& e) override { return real_.updateExamination(e); }
        FailureOr<void> deleteExamination(const QString& id) override { return real_.deleteExamination(id); }
        FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId, const QString& examId) override {
            return real_.getExamSchedules(schoolId, examId);
        }
        FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examId,
                                                            const std::optional<QString>& subject) override {
            return real_.getStudentMarks(schoolId, examId, subject);
        }
        FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId,
                                                               const QString& studentId) override {
            return real_.getMarksForStudent(schoolId, studentId);
        }
        FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) override { return real_.saveMarks(marks); }

    private:
        ExaminationRepositoryImpl real_;
    };
    // Filled when the provider is first read, not when the environment is built. That is why the
    // loop checks it only once a screen exists. It is declared before env because the override
    // keeps a reference to it.
    std::shared_ptr<DeskCopyMarks> marks;
    ResultScreensEnvironment env{
        resultScreensUser(UserRole::teacher), {examinationRepositoryProvider.overrideWith([&marks](Ref& ref) {
            marks = std::make_shared<DeskCopyMarks>(*ref.read(documentDatabaseProvider), ref.read(clockProvider));
            return std::shared_ptr<ExaminationRepository>(marks);
        })}};
    env.storeMark("s1", "Maths", 70);
    for (bool complete : {true, false}) {
        MarksEntryScreen screen(env.container());
        testing::drainEvents();
        ASSERT_TRUE(marks);
        marks->complete = complete;
        resultScreensChoose(*screen.examinationField(), 0);
        testing::chooseClassAndSection(*screen.classSectionChoice(), "Class 10", "A");
        screen.loadButton()->click();
        testing::drainEvents();
        EXPECT_EQ(screen.body()->findChildren<QLineEdit*>("marksInput")[0]->text(), QString("70"));
        const QLabel* note = screen.body()->findChild<QLabel*>("deskCopyNote");
        // Tested in both directions: the note has to appear for an incomplete read and has to be
        // missing for a complete one. The mark of 70 is shown either way.
        EXPECT_EQ(note != nullptr, !complete);
        if (note) EXPECT_TRUE(note->text().contains("this desk's marks")) << note->text().toStdString();
    }
}

TEST_F(MarksEntryScreenTest, ALockedSubjectSavesNothing) {
    // The lock is there before the screen opens and still does not stop the loading of the
    // students. Only the save is refused.
    env.store("exam_marks_locks", "e1__Maths", {{"locked", true}});
    open();
    fill(0);
    load();
    marksInputs()[0]->setText("50");
    save();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QString("Marks are locked for this subject"));
    EXPECT_EQ(env.count("student_marks"), 0);
    // A refused save must leave the page usable, so loading has to be possible again.
    EXPECT_TRUE(screen->loadButton()->isEnabled());
}

TEST_F(MarksEntryScreenTest, ClosingDuringALoadShowsAndReadsNothing) {
    open();
    fill(0);
    // Clicked directly instead of through load(), which would drain the events and let the load
    // finish. The disabled button shows that the load is under way.
    screen->loadButton()->click();
    EXPECT_FALSE(screen->loadButton()->isEnabled());
    // The screen goes while its load is pending. Draining then gives the leftover work its turn
    // with no screen behind it, and it must not ask for students any more.
    screen.reset();
    testing::drainEvents();
    EXPECT_FALSE(env.students->lastAsked());
}

// A teacher under the application's access rules chooses "Class 10" and "A" by name: the class's 30
// students, stored out of roll order, are listed in roll order 1 to 30, and their marks are saved.
TEST(MarksEntryOfAClass, ChosenByNameListsTheClassInRollOrder) {
    // The student repository is not replaced in this environment, so the students are read from
    // stored documents under the access rules and not from the register fake.
    class Environment : public testing::RuledSignedInContainer {
    public:
        Environment() : RuledSignedInContainer(resultScreensUser(UserRole::teacher, "t-1")) {
            start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>())});
        }
    } env;
    const DocumentDatabase stored = env.service();
    testing::storeClass(stored, "A", "cls-9", "Class 9", "ay-1", 9);
    testing::storeClass(stored, "A", "cls-10", "Class 10", "ay-1", 10);
    // The ids differ from the names on screen, and section B is stored before A. A page that
    // passed on the name or took the first section would list the wrong students or none.
    testing::storeSection(stored, "A", "cls-10", "sec-10b", "B");
    testing::storeSection(stored, "A", "cls-10", "sec-10a", "A");
    Examination exam = testing::sampleExamination("e1");
    exam.classId = "cls-10";
    exam.sectionId = "sec-10a";
    ASSERT_TRUE(stored.collection("examinations").doc("e1").set(examinationToDocument(exam)));
    std::map<QString, int> rollOf;
    // Students 0 to 29 are in section A. The last one is in section B and must not be listed.
    for (int n = 0; n < 31; ++n) {
        Student student = testing::resultTestStudent(QStringLiteral("st-%1").arg(n, 2, 10, QChar(u'0')), "cls-10");
        student.sectionId = n == 30 ? "sec-10b" : "sec-10a";
        // 7 and 30 have no common factor, so n from 0 to 29 reaches each roll number from 1 to 30:
        // n = 0 gives 1, n = 1 gives 8, n = 4 gives 29 and n = 5 gives 6. n = 30 gives 1 again,
        // but that student is in section B.
        student.rollNumber = QString::number((n * 7) % 30 + 1); // every roll number once, stored out of order
        rollOf[student.id] = (n * 7) % 30 + 1;
        ASSERT_TRUE(stored.collection("students").doc(student.id).set(studentToDocument(student)));
    }

    MarksEntryScreen screen(env.container());
    testing::drainEvents();
    resultScreensChoose(*screen.examinationField(), 0);
    testing::chooseClassAndSection(*screen.classSectionChoice(), "Class 10", "A");
    screen.loadButton()->click();
    testing::drainEvents();

    ASSERT_EQ(screen.marks().size(), 30u) << testing::shownSnackMessage(screen).toStdString();
    // Row i must hold roll number i + 1. Roll numbers are stored as text, so an order by text
    // would put 10 before 2 and fail here.
    for (std::size_t i = 0; i < screen.marks().size(); ++i)
        EXPECT_EQ(rollOf[screen.marks()[i].studentId], static_cast<int>(i) + 1) << i;
    EXPECT_EQ(screen.body()->findChildren<QLineEdit*>("marksInput").size(), 30);

    screen.body()->findChildren<QLineEdit*>("marksInput")[0]->setText("64");
    screen.saveButton()->click();
    testing::drainEvents();
    EXPECT_EQ(testing::shownSnackMessage(screen), QString("Marks saved successfully"));
    // The first row is the student with roll number 1, and the input changed above belongs to the
    // same row, so the 64 must be stored under this student's id.
    const QString first = screen.marks().front().studentId;
    auto mark = stored.collection("student_marks").doc(studentMarkId("e1", first, "Maths")).get();
    ASSERT_TRUE(mark && mark->exists());
    EXPECT_EQ(mark->get("marksObtained").toInteger(), 64);
}

// The result processing hub.

class ResultHubScreenTest : public ::testing::Test {
protected:
    // The marks are stored before the screen is built. s1 has 70 + 80 = 150 in all and s2 has 50 +
    // 33 = 83, and the analytics expected below rest on these sums.
    void SetUp() override {
        for (const auto& [student, maths, science] :
             std::vector<std::tuple<QString, qint64, qint64>>{{"s1", 70, 80}, {"s2", 50, 33}}) {
            env.storeMark(student, "Maths", maths);
            env.storeMark(student, "Science", science);
        }
        screen = std::make_unique<ExaminationResultHubScreen>(env.container());
        testing::drainEvents();
    }
    void press(QPushButton* button) {
        button->click();
        testing::drainEvents();
    }
    // Looks only inside the analytics slot and gives the values in the order of the widgets, so
    // the expected lists depend on that order.
    QStringList analyticsLines() const {
        QStringList lines;
        for (const QLabel* label : screen->analyticsSlot()->findChildren<QLabel*>("analyticsValue"))
            lines << label->text();
        return lines;
    }

    ResultScreensEnvironment env;
    std::unique_ptr<ExaminationResultHubScreen> screen;
};

TEST_F(ResultHubScreenTest, WithoutAnExaminationOnlyProcessingAnswers) {
    press(screen->lockButton());
    press(screen->unlockButton());
    press(screen->analyticsButton());
    EXPECT_EQ(screen->message(), QString());
    // The screen itself is not shown in these tests, so isVisible would be false in any case.
    // isVisibleTo tells whether the banner would appear if the screen did.
    EXPECT_FALSE(screen->banner()->isVisibleTo(screen.get()));
    // A lock pressed without an examination must not leave a document behind under an incomplete
    // id.
    EXPECT_EQ(env.count("exam_marks_locks"), 0);
    press(screen->processButton());
    EXPECT_EQ(screen->message(), QString("Select an examination"));
    EXPECT_TRUE(screen->banner()->isVisibleTo(screen.get()));
    press(screen->banner()->findChild<QPushButton*>("bannerOk"));
    EXPECT_FALSE(screen->banner()->isVisibleTo(screen.get()));
}

TEST_F(ResultHubScreenTest, ProcessesLocksAndShowsAnalyticsWithATrimmedSubject) {
    EXPECT_EQ(screen->examinationField()->entries(),
              (QStringList{"Half yearly e1 (Half-Yearly)", "Unit test e2 (Half-Yearly)"}));
    resultScreensChoose(*screen->examinationField(), 0);
    press(screen->processButton());
    EXPECT_EQ(screen->message(), QString("Select a class and a section"));
    EXPECT_EQ(env.count("report_cards"), 0);
    EXPECT_EQ(screen->classSectionChoice()->classField()->entries(), (QStringList{"Class 9", "Class 10"}));
    testing::chooseClassAndSection(*screen->classSectionChoice(), "Class 10", "A");
    // The spaces must be gone before the lock's id is made, since the lock is looked up as
    // e1__Maths below.
    screen->subjectField()->setText("  Maths ");

    // Clicked without draining, so that the four buttons can be seen disabled while the processing
    // is still waiting to run.
    screen->processButton()->click();
    for (QPushButton* button :
         {screen->processButton(), screen->lockButton(), screen->unlockButton(), screen->analyticsButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    testing::drainEvents();
    EXPECT_TRUE(screen->processButton()->isEnabled());
    EXPECT_EQ(screen->message(), QString("Generated 2 report cards with ranks"));

    press(screen->lockButton());
    EXPECT_EQ(screen->message(), QString("Marks locked for subject"));
    auto lock = env.documents().collection("exam_marks_locks").doc("e1__Maths").get();
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->get("locked").toBool());
    press(screen->unlockButton());
    EXPECT_EQ(screen->message(), QString("Marks unlocked for subject"));

    press(screen->analyticsButton());
    EXPECT_EQ(screen->message(), QString("Analytics refreshed"));
    // The second line is the highest, lowest and average total: 150, 83 and (150 + 83) / 2 =
    // 116.5. Maths, with an average of 60, comes before Science with 56.5.
    EXPECT_EQ(analyticsLines(), (QStringList{"Pass 100.0% · Fail 0.0%", "150 / 83 / 116.5", "Maths", "Science"}));

    // Class 9 has a section but no student is stored for it, so the run ends with a message
    // instead of an empty set of cards.
    testing::chooseClassAndSection(*screen->classSectionChoice(), "Class 9", "A");
    press(screen->processButton());
    EXPECT_EQ(screen->message(), QString("No active students in class/section"));
}

// Processing a class again whose cards are published asks first; cancelled, the cards stay published.
TEST_F(ResultHubScreenTest, ReprocessingPublishedCardsAsksFirst) {
    resultScreensChoose(*screen->examinationField(), 0);
    testing::chooseClassAndSection(*screen->classSectionChoice(), "Class 10", "A");
    press(screen->processButton());
    EXPECT_EQ(testing::openConfirmation(*screen), nullptr) << "no published card, no question";
    ASSERT_EQ(env.count("report_cards"), 2);
    // Reads the stored cards again at each call, so it shows what was written and not what the
    // page displays.
    const auto statuses = [this] {
        QStringList shown;
        const auto stored = env.documents().collection("report_cards").get();
        for (const DocumentSnapshot& card : *stored)
            shown << card.get("status").toText();
        return shown;
    };
    const auto written = env.documents().collection("report_cards").get();
    ASSERT_TRUE(written);
    // Publishes the cards directly in the store. The merge changes the status alone and keeps the
    // rest of each card.
    for (const DocumentSnapshot& card : *written)
        ASSERT_TRUE(env.documents()
                        .collection("report_cards")
                        .doc(card.id())
                        .set({{"status", "Published"}}, SetOptions::merged()));
    // Kept from the first run, because a cancelled run has to leave the earlier message standing.
    const QString before = screen->message();

    press(screen->processButton());
    ASSERT_NE(testing::openConfirmation(*screen), nullptr);
    EXPECT_EQ(testing::openConfirmation(*screen)->message(),
              QString("2 report cards of this class are published. Processing again writes the cards anew as "
                      "unpublished: they will need publishing again. Process the results again?"));
    ASSERT_TRUE(testing::answerConfirmation(*screen, false));
    testing::drainEvents();
    EXPECT_EQ(statuses(), (QStringList{"Published", "Published"})) << "cancelled, nothing changes";
    EXPECT_EQ(screen->message(), before);

    press(screen->processButton());
    ASSERT_TRUE(testing::answerConfirmation(*screen, true));
    testing::drainEvents();
    // Still two entries: the confirmed run writes over the published cards instead of adding new
    // ones beside them.
    EXPECT_EQ(statuses(), (QStringList{"Generated", "Generated"}));
    EXPECT_EQ(screen->message(), QString("Generated 2 report cards with ranks"));
}

// Has its own environment, because ResultHubScreenTest stores a Science mark for s2 and that is
// the mark missing here. Both students still get a card, and the message adds which subject lacks
// marks and for how many.
TEST(ResultHubScreenGaps, ARunCountsTheSubjectsWithoutMarks) {
    ResultScreensEnvironment env;
    env.storeMark("s1", "Maths", 70);
    env.storeMark("s1", "Science", 80);
    env.storeMark("s2", "Maths", 50);
    ExaminationResultHubScreen screen(env.container());
    testing::drainEvents();
    resultScreensChoose(*screen.examinationField(), 0);
    testing::chooseClassAndSection(*screen.classSectionChoice(), "Class 10", "A");
    screen.processButton()->click();
    testing::drainEvents();
    EXPECT_EQ(screen.message(), QString("Generated 2 report cards with ranks. Science has no marks for 1 student"));
}

// The note under the buttons says what the page does without naming the program's parts.
TEST_F(ResultHubScreenTest, TheClosingNoteNamesNoInternals) {
    const QLabel* note = screen->findChild<QLabel*>("closingNote");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->text().isEmpty());
    for (const char* internal : {"Repository", "report_cards", "Engine", "CBT"})
        EXPECT_FALSE(note->text().contains(QString::fromLatin1(internal))) << internal;
}

TEST_F(ResultHubScreenTest, AnExaminationWithoutCardsShowsTheZeroAnalytics) {
    // Entry 1 is e2, for which no card is stored. The four lines remain, with zeros for the
    // numbers and empty texts for the two subjects.
    resultScreensChoose(*screen->examinationField(), 1);
    press(screen->analyticsButton());
    EXPECT_EQ(analyticsLines(), (QStringList{"Pass 0.0% · Fail 0.0%", "0 / 0 / 0", "", ""}));
}

// The page lets a teacher choose and press like a principal. The refusal comes back from the call
// and is shown as the message, and no card is written.
TEST(ResultHubScreen, ATeacherIsRefusedWhereTheCallFails) {
    ResultScreensEnvironment env{resultScreensUser(UserRole::teacher)};
    ExaminationResultHubScreen screen(env.container());
    testing::drainEvents();
    resultScreensChoose(*screen.examinationField(), 0);
    testing::chooseClassAndSection(*screen.classSectionChoice(), "Class 10", "A");
    screen.processButton()->click();
    testing::drainEvents();
    EXPECT_EQ(screen.message(), QString("Permission denied: examManage"));
    EXPECT_EQ(env.count("report_cards"), 0);
}

// The report card pages.

QString resultScreensBodyText(const QWidget& page) {
    testing::drainEvents();
    return resultScreensLabels(page).join("|");
}

TEST(ReportCardPages, GeneratingAndPublishingTheCardsOfAnExamination) {
    ResultScreensEnvironment env;
    // Equal marks in both subjects make the result easy to follow: 140 of 200 is 70.0% and rank 1
    // for s1, 80 of 200 is 40.0% and rank 2 for s2.
    for (const char* subject : {"Maths", "Science"}) {
        env.storeMark("s1", subject, 70);
        env.storeMark("s2", subject, 40);
    }
    ReportCardListScreen page(env.container(), "e1");
    testing::drainEvents();
    auto* generate = page.findChild<FilledIconButton*>("generateReportCards");
    ASSERT_NE(generate, nullptr);
    generate->click();
    testing::drainEvents();
    // The examination's own class and section.
    EXPECT_EQ(env.count("report_cards"), 2);
    const auto rows = page.findChildren<ListTile*>("reportCardRow");
    ASSERT_EQ(rows.size(), 2);
    QStringList titles;
    QStringList subtitles;
    for (const ListTile* row : rows) {
        titles << row->title();
        subtitles << row->subtitle();
        const auto* chip = qobject_cast<const ErpStatusBadge*>(row->trailing());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->label(), QString("Generated"));
        EXPECT_EQ(chip->status(), ErpBadgeStatus::warning);
    }
    EXPECT_EQ(titles, (QStringList{"Pupil s1", "Pupil s2"})) << "each card names its student, by rank";
    EXPECT_EQ(subtitles, (QStringList{"Rank 1 | Grade: B+ - 70.0%", "Rank 2 | Grade: D - 40.0%"}));
    EXPECT_TRUE(resultScreensLabels(page).contains("Total: 2"));

    // Pressed twice in this test. The first question is cancelled and the cards must still be
    // generated, and only the second is confirmed.
    page.findChild<QPushButton*>("publishAll")->click();
    testing::drainEvents();
    ASSERT_NE(testing::openConfirmation(page), nullptr);
    EXPECT_EQ(testing::openConfirmation(page)->message(),
              QString("Publish 2 report cards of this examination? The students and their parents will see them."));
    ASSERT_TRUE(testing::answerConfirmation(page, false));
    testing::drainEvents();
    for (const ListTile* row : page.findChildren<ListTile*>("reportCardRow"))
        EXPECT_EQ(qobject_cast<const ErpStatusBadge*>(row->trailing())->label(), QString("Generated")) << "cancelled";
    page.findChild<QPushButton*>("publishAll")->click();
    testing::drainEvents();
    ASSERT_TRUE(testing::answerConfirmation(page, true));
    testing::drainEvents();
    // The rows are looked up again after publishing, since the list may have been rebuilt and the
    // earlier pointers may no longer be valid.
    const auto published = page.findChildren<ListTile*>("reportCardRow");
    ASSERT_EQ(published.size(), 2);
    for (const ListTile* row : published) {
        const auto* chip = qobject_cast<const ErpStatusBadge*>(row->trailing());
        EXPECT_EQ(chip->label(), QString("Published"));
        EXPECT_EQ(chip->status(), ErpBadgeStatus::success);
    }
}

TEST(ReportCardPages, AGenerationThatWritesNothingOffersItAgainAndATeacherIsRefused) {
    const struct {
        UserRole role;
        const char* shown;
    } cases[] = {{UserRole::principal, ""}, {UserRole::teacher, "Error: Permission denied: examManage"}};
    // No marks are stored in either case. The principal's run writes no card and the page goes on
    // offering the generation, while the teacher's run is refused and the error is the only text
    // on the page.
    for (const auto& c : cases) {
        ResultScreensEnvironment env{resultScreensUser(c.role)};
        ReportCardListScreen page(env.container(), "e1");
        testing::drainEvents();
        page.findChild<FilledIconButton*>("generateReportCards")->click();
        const QString text = resultScreensBodyText(page);
        if (*c.shown) {
            EXPECT_EQ(text, QString(c.shown));
        } else {
            EXPECT_NE(page.findChild<FilledIconButton*>("generateReportCards"), nullptr);
        }
    }
}

TEST(ReportCardPages, TheDetailAndStudentPagesShowOneDecimal) {
    ResultScreensEnvironment env;
    // 66.666 has to appear as 66.7 on all three pages. It comes from the percentage field and is
    // not worked out again, as the totals would give 65.0.
    env.storeCard(resultScreensCard("rc1", "s1", 66.666));
    ReportCardDetailScreen detail(env.container(), "rc1");
    testing::drainEvents();
    for (const char* expected : {"Status: Generated", "Total: 65 / 100 (66.7%)", "Grade: B | Pass", "Subjects", "Maths",
                                 "45/50 - A", "Art", "20/50 - C", "Remarks"})
        EXPECT_TRUE(resultScreensLabels(detail).contains(expected)) << expected;
    EXPECT_EQ(detail.findChild<MorvikTextField*>("teacherRemarks")->text(), QString("Steady work"));

    ReportCardListScreen list(env.container(), "e1");
    testing::drainEvents();
    ASSERT_EQ(list.findChildren<ListTile*>("reportCardRow").size(), 1);
    // storeCard writes no rank, so the row has to say so instead of showing a number.
    EXPECT_EQ(list.findChildren<ListTile*>("reportCardRow")[0]->subtitle(), QString("Not ranked | Grade: B - 66.7%"));

    StudentReportCardsScreen student(env.container(), "s1");
    testing::drainEvents();
    const auto rows = student.findChildren<ListTile*>("studentCardRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->title(), QString("2026 - Term 1"));
    EXPECT_EQ(rows[0]->subtitle(), QString("Grade: B | 66.7%"));
    StudentReportCardsScreen nobody(env.container(), "s9");
    EXPECT_EQ(resultScreensBodyText(nobody), QString("No report cards available."));
}

TEST(ReportCardPages, ACardNamesItsSchoolAndStudentWithTheRankAndTheSubjectsNotEntered) {
    ResultScreensEnvironment env;
    School school;
    school.id = "A";
    school.schoolCode = "GHS";
    school.schoolName = "Green Hill School";
    env.store("schools", "A", schoolToDocument(school));
    ReportCard card = resultScreensCard("rc1", "s1", 90);
    // The grade "Not entered" is what makes a subject missing and the card incomplete. The 0
    // beside it must not be shown as a mark of 0/50.
    card.subjectMarks = {SubjectMark{"Maths", 45.5, 50, "A+", false}, SubjectMark{"Art", 0, 50, "Not entered", false}};
    // The JSON writer leaves the rank out; the engine's card holds it.
    Json stored = reportCardToJson(card);
    // The incomplete card is given a rank all the same, so its absence from the page proves that
    // the page holds it back.
    stored["rank"] = 2;
    env.store("report_cards", "rc1", documentMapFromJson(stored));
    ReportCardDetailScreen detail(env.container(), "rc1");
    testing::drainEvents();
    const QStringList labels = resultScreensLabels(detail);
    for (const char* expected :
         {"Green Hill School", "Pupil s1", "Incomplete: Art not entered, not ranked", "45.5/50 - A+", "Not entered"})
        EXPECT_TRUE(labels.contains(expected)) << expected << " in " << labels.join("|").toStdString();
    EXPECT_FALSE(labels.contains("0/50 - Not entered"));
    EXPECT_FALSE(labels.contains("Rank: 2")) << "an incomplete card shows no rank";

    // The counterpart with both subjects graded: here the rank is shown, so it is the missing mark
    // that hides it above.
    ReportCard complete = resultScreensCard("rc2", "s1", 90);
    Json ranked = reportCardToJson(complete);
    ranked["rank"] = 3;
    env.store("report_cards", "rc2", documentMapFromJson(ranked));
    ReportCardDetailScreen completeDetail(env.container(), "rc2");
    testing::drainEvents();
    EXPECT_TRUE(resultScreensLabels(completeDetail).contains("Rank: 3"));
}

// The list of an examination's cards by rank, each with its standing; an incomplete card after the ranked.
TEST(ReportCardPages, TheListIsByRankAndMarksTheIncompleteCards) {
    ResultScreensEnvironment env;
    const auto store = [&env](const char* id, const char* student, qint64 rank, bool incomplete) {
        ReportCard card = resultScreensCard(id, student, 60);
        // Adds a third subject without a mark to the two graded ones, which is enough to make the
        // whole card incomplete.
        if (incomplete) card.subjectMarks.push_back(SubjectMark{"Art", 0, 50, "Not entered", false});
        Json stored = reportCardToJson(card);
        stored["rank"] = rank;
        env.store("report_cards", id, documentMapFromJson(stored));
    };
    // The incomplete card has rank 0 and is stored first under the lower id. Sorting by the bare
    // number or by id would put it on top, but it has to follow the card with rank 1.
    store("rc-a", "s1", 0, true);
    store("rc-b", "s2", 1, false);
    ReportCardListScreen list(env.container(), "e1");
    testing::drainEvents();
    QStringList rows;
    for (const ListTile* row : list.findChildren<ListTile*>("reportCardRow"))
        rows << row->title() + " | " + row->subtitle();
    EXPECT_EQ(rows, (QStringList{"Pupil s2 | Rank 1 | Grade: B - 60.0%",
                                 "Pupil s1 | Incomplete (Art not entered) | Grade: B - 60.0%"}));
}

TEST(ReportCardPages, AnotherSchoolsCardOrAnotherStudentsIsNotFound) {
    ResultScreensEnvironment env{resultScreensUser(UserRole::student, "s1")};
    ReportCard own = resultScreensCard("own", "s1", 80);
    // A student sees published cards only, so without this line even their own card would be not
    // found. The card is built as "Generated".
    own.status = "Published";
    env.storeCard(own);
    env.storeCard(resultScreensCard("classmate", "s2", 70));
    env.storeCard(resultScreensCard("other-school", "s1", 90, "B"));
    // A classmate's card, a card from another school and an id that does not exist give the same
    // answer, so the page does not tell a student which cards exist.
    for (const char* id : {"classmate", "other-school", "missing"}) {
        ReportCardDetailScreen page(env.container(), id);
        EXPECT_EQ(resultScreensBodyText(page), QString("Error: UnknownFailure: Report card not found")) << id;
    }
    ReportCardDetailScreen ownPage(env.container(), "own");
    EXPECT_TRUE(resultScreensBodyText(ownPage).contains("Status: Published"));
    // The examination's list and a classmate's cards give a student their own card alone.
    ReportCardListScreen list(env.container(), "e1");
    testing::drainEvents();
    ASSERT_EQ(list.findChildren<ListTile*>("reportCardRow").size(), 1);
    EXPECT_EQ(list.findChildren<ListTile*>("reportCardRow")[0]->title(), QString("Pupil s1"));
    StudentReportCardsScreen classmate(env.container(), "s2");
    EXPECT_EQ(resultScreensBodyText(classmate), QString("No report cards available."));
}

TEST(ReportCardPages, TheAnalyticsOfAnExaminationWithoutCardsIsTheZeroSummary) {
    ResultScreensEnvironment env;
    {
        // The page lives only until the end of this block. The empty summary it loaded must not be
        // handed to the page built after the card is stored.
        ResultAnalyticsScreen page(env.container(), "e1");
        const QString text = resultScreensBodyText(page);
        for (const char* expected :
             {"Class Result Summary", "Pass: 0.0%, Fail: 0.0%", "Score Metrics", "Highest: 0, Lowest: 0, Avg: 0",
              "Grade Distribution", "Strong Subjects: ", "Weak Subjects: "})
            EXPECT_TRUE(resultScreensLabels(page).contains(expected)) << expected << " in " << text.toStdString();
        EXPECT_TRUE(page.findChildren<QWidget*>("gradeLine").isEmpty());
    }
    // Coming back to the page reads the examination's cards again.
    testing::drainEvents();

    env.storeCard(resultScreensCard("rc1", "s1", 65));
    ResultAnalyticsScreen filled(env.container(), "e1");
    testing::drainEvents();
    const QStringList labels = resultScreensLabels(filled);
    // With a single card the highest, the lowest and the average are the same 65.0.
    EXPECT_TRUE(labels.contains("Highest: 65.0, Lowest: 65.0, Avg: 65.0")) << labels.join("|").toStdString();
    EXPECT_TRUE(labels.contains("Grade B") && labels.contains("1 students"));
    // The card has Maths at 45 of 50 and Art at 20 of 50, so one subject is listed as strong and
    // the other as weak.
    EXPECT_TRUE(labels.contains("Strong Subjects: Maths") && labels.contains("Weak Subjects: Art"));
}

TEST(ReportCardPages, TheResultsPageLeadsToTheMarksheetExport) {
    ResultScreensEnvironment env;
    ResultListScreen page(env.container());
    // Checked without draining, so the heading and the export button have to be there before any
    // examination is loaded.
    EXPECT_TRUE(resultScreensLabels(page).contains("Student Subject-wise Result List"));
    EXPECT_NE(page.findChild<QPushButton*>("marksheetExport"), nullptr);
}

// Report cards on paper.

// The result pages with the file dialogs and the print dialog in memory, and school A named.
class ReportCardPaperPages : public ::testing::Test {
protected:
    ReportCardPaperPages() {
        School school;
        school.id = "A";
        school.schoolCode = "GHS";
        school.schoolName = "Green Hill School";
        env.store("schools", "A", schoolToDocument(school));
    }

    // Runs while env is being initialised: it registers the file dialog and returns the address of
    // the registry, so the registry is already filled when the container gets it.
    static PluginRegistry* registryWith(PluginRegistry& registry,
                                        std::shared_ptr<testing::MemoryFileSelectorPlugin> selector) {
        registry.registerPlugin(plugins::fileSelector, std::move(selector));
        return &registry;
    }

    // The class of `size`: student s<n> is "Pupil s<n>", roll n, with a card of total 40 + n out of 100 and rank
    // size + 1 - n.
    void storeClassOf(int size) {
        // The higher the roll number, the higher the total and the better the rank. In a class of
        // 40, s1 has 41 and rank 40 while s40 has 80 and rank 1, so rank order is the reverse of
        // roll order.
        std::vector<Student> pupils;
        for (int n = 1; n <= size; ++n) {
            Student pupil = testing::resultTestStudent(QStringLiteral("s%1").arg(n));
            pupil.rollNumber = QString::number(n);
            pupils.push_back(pupil);
            ReportCard card =
                resultScreensCard(QStringLiteral("rc%1").arg(n, 2, 10, QLatin1Char('0')), pupil.id, 40.0 + n);
            // Replaces the default 65, so total and percentage agree on each card: s3 has 43 of
            // 100 and 43%.
            card.totalMarksObtained = 40 + n;
            card.rank = size + 1 - n;
            Json stored = reportCardToJson(card);
            // Set in the JSON as well, because the writer leaves out the rank held by the card.
            stored["rank"] = size + 1 - n;
            env.store("report_cards", card.id, documentMapFromJson(stored));
        }
        env.students->seed(pupils);
    }

    // A file that cannot be opened gives an empty text, so a missing export fails the checks on
    // its text.
    static QString pdfText(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return testing::readPdf(file.readAll()).text;
    }

    // The selector, the printing plugin and the registry are declared before env because its
    // initialiser uses all three.
    std::shared_ptr<testing::MemoryFileSelectorPlugin> selector = std::make_shared<testing::MemoryFileSelectorPlugin>();
    std::shared_ptr<testing::MemoryPrintingPlugin> printing = std::make_shared<testing::MemoryPrintingPlugin>();
    PluginRegistry registry;
    ResultScreensEnvironment env{resultScreensUser(UserRole::principal),
                                 {pluginRegistryProvider.overrideWithValue(registryWith(registry, selector)),
                                  printingPluginProvider.overrideWithValue(std::shared_ptr<PrintingPlugin>(printing))}};
    testing::TemporaryFolder folder;
};

// A class of 40 exported both ways: 40 files named by roll number and name, and one file of 40 pages, each
// page one student's card; the text of every page names its student and total.
TEST_F(ReportCardPaperPages, TheWholeClassGoesAsAFilePerStudentAndAsOneFile) {
    constexpr int size = 40;
    storeClassOf(size);
    ReportCardListScreen page(env.container(), "e1");
    testing::drainEvents();
    ASSERT_EQ(page.findChildren<ListTile*>("reportCardRow").size(), size);

    // The answer the dialog in memory will give when the page asks for a folder. `savePaths` does
    // the same for the question where to save a file.
    selector->folders = {folder.path()};
    page.findChild<QPushButton*>("exportEachReportCard")->click();
    testing::drainEvents();
    EXPECT_EQ(testing::shownSnackMessage(page), QStringLiteral("Saved 40 report cards in ") + folder.path());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), size);
    for (int n = 1; n <= size; ++n) {
        // arg(n) fills both places marked %1, so the file of n = 7 is "7 Pupil s7.pdf".
        const QString text = pdfText(folder.path() + QStringLiteral("/%1 Pupil s%1.pdf").arg(n)).simplified();
        // The space after the name keeps "Pupil s1" from matching "Pupil s10" to "Pupil s19". The
        // rank below ends with a space for the same reason.
        EXPECT_TRUE(text.contains(QStringLiteral("Student: Pupil s%1 ").arg(n))) << n << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total: %1 / 100").arg(40 + n))) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Rank: %1 ").arg(size + 1 - n))) << n;
    }

    // Saved into the same folder as the single files, so their number has to be checked before
    // this export.
    const QString whole = folder.path() + QStringLiteral("/class.pdf");
    selector->savePaths = {whole};
    page.findChild<QPushButton*>("exportAllReportCards")->click();
    testing::drainEvents();
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const testing::PdfFacts facts = testing::readPdf(file.readAll());
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    EXPECT_EQ(facts.pages, size);
    // The text of the pages is divided at form feeds, and the number of parts is checked before
    // they are used by index.
    const QStringList pages = facts.text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), size);
    // Page n has to be student s<n>. The file therefore follows the roll numbers, although the
    // ranks run the other way.
    for (int n = 1; n <= size; ++n) {
        const QString text = pages[n - 1].simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Student: Pupil s%1 ").arg(n))) << n << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total: %1 / 100").arg(40 + n))) << n;
    }
}

// The card's detail prints and saves what the card holds: the school, the student, class and roll, each
// subject's marks and grade, the total, percentage, grade, rank and result.
TEST_F(ReportCardPaperPages, TheDetailPrintsAndSavesTheCard) {
    // A class of one: the card is rc01 with a total of 40 + 1 = 41, and its rank is 1 + 1 - 1 = 1.
    storeClassOf(1);
    ReportCardDetailScreen detail(env.container(), "rc01");
    testing::drainEvents();
    detail.findChild<QPushButton*>("printReportCard")->click();
    testing::drainEvents();
    ASSERT_EQ(printing->jobs.size(), 1u);
    EXPECT_EQ(printing->jobs[0].name, QStringLiteral("1 Pupil s1.pdf"));
    // simplified() turns line breaks and runs of spaces into single spaces, so the lines below are
    // compared without regard to the layout.
    const QString printed = testing::readPdf(printing->jobs[0].pdf).text.simplified();
    for (const char* line : {"Green Hill School", "Student: Pupil s1", "Class: Class 10 A", "Roll No: 1",
                             "Maths 45/50 A", "Art 20/50 C", "Total: 41 / 100", "Percentage: 41.0%", "Grade: B",
                             "Rank: 1", "Result: Pass", "Teacher Remarks: Steady work"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(line))) << line << " in " << printed.toStdString();

    // No save path is set yet, so the dialog counts as dismissed. The suggested name is still
    // recorded, but no file may be written.
    detail.findChild<QPushButton*>("saveReportCard")->click();
    testing::drainEvents();
    EXPECT_EQ(selector->suggestedNames, QStringList({"1 Pupil s1.pdf"}));
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "dismissed: nothing written";
    selector->savePaths = {folder.path() + QStringLiteral("/card.pdf")};
    detail.findChild<QPushButton*>("saveReportCard")->click();
    testing::drainEvents();
    // The saved file has to hold the same text as the printed job, so the lines checked above
    // count for both.
    EXPECT_EQ(pdfText(folder.path() + QStringLiteral("/card.pdf")).simplified(), printed);
}

// The results page exports the cards of the examination chosen there as one file.
TEST_F(ReportCardPaperPages, TheMarksheetExportSavesTheChosenExaminationsCards) {
    storeClassOf(3);
    ResultListScreen page(env.container());
    testing::drainEvents();
    auto* exam = page.findChild<QComboBox*>("marksheetExam");
    ASSERT_NE(exam, nullptr);
    // The entry is found by the examination's id, not by its label or position. e2 comes first
    // because it has no cards, and the page must answer with a message instead of writing an empty
    // file.
    exam->setCurrentIndex(exam->findData(QStringLiteral("e2")));
    testing::drainEvents();
    page.findChild<QPushButton*>("marksheetExport")->click();
    testing::drainEvents();
    EXPECT_EQ(testing::shownSnackMessage(page),
              QStringLiteral("No report cards yet: generate them on the examination's report cards"));

    exam->setCurrentIndex(exam->findData(QStringLiteral("e1")));
    testing::drainEvents();
    selector->savePaths = {folder.path() + QStringLiteral("/e1.pdf")};
    page.findChild<QPushButton*>("marksheetExport")->click();
    testing::drainEvents();
    const QString text = pdfText(folder.path() + QStringLiteral("/e1.pdf")).simplified();
    // The total of 43 is that of s3, 40 + 3, so the last student's card is shown to be in the file
    // with its marks and not by name alone.
    for (const char* name : {"Pupil s1", "Pupil s2", "Pupil s3", "Total: 43 / 100"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace morvik
