// Renders the marks entry, result processing and report card screens to PNG files, for a person to
// look at.
// Usage: result_screenshots <output folder>
//   result_<screen>_<theme>.png for marks entry with a class loaded, the result processing hub after a
//   run with its analytics, the report cards of the examination and one card, in the light and dark
//   themes at 1000 pixels wide.
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_result_service.h"
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"
#include "app/features/examination/presentation/screens/marks_entry_screen.h"
#include "app/features/examination/presentation/screens/report_card_detail_screen.h"
#include "app/features/examination/presentation/screens/report_card_list_screen.h"
#include "app/features/students/presentation/student_providers.h"

#include "app/features/examination/result_test_students.h"
#include "support/class_section_choosing.h"
#include "support/school_classes.h"
#include "support/screenshots.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <memory>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Seeds a signed-in principal's container with one examination, one class section and marks for
// six students, then drives the screens over that data and saves each as a picture. main builds a
// new ResultShots for each theme, so the dark pass starts from unprocessed marks just as the light
// one does. Within a pass the order matters: the hub's processing run comes before the two report
// card screens, which read that examination's cards. A picture that cannot be saved does not stop
// the others; it turns the exit code into 1.
const QStringList shotSubjects{"Maths", "Science", "English"};

// A principal of school A with one examination of class 10 A and six students' marks in it.
class ResultShots : public morvik::testing::SignedInContainer {
public:
    ResultShots() : SignedInContainer(AppUser{.uid = "principal-1", .role = UserRole::principal, .schoolId = "A"}) {
        // The container is started in the body because the students member is initialized only
        // after the base class constructor has finished. The second override supplies an empty
        // pointer, so readers of that provider get no bootstrap object.
        start({studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(students)),
               hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>())});
        Examination exam;
        // This id ties the data together: the document, every mark and both report card screens
        // use "e1".
        exam.id = "e1";
        exam.schoolId = "A";
        exam.name = "Half yearly examination";
        exam.type = ExamType::halfYearly;
        exam.academicYear = "2026";
        exam.term = "1";
        // The class and section ids must match those stored below. The "A" of the section and the
        // "A" of the school are separate ids that happen to have the same text.
        exam.classId = "10";
        exam.sectionId = "A";
        exam.subjects = shotSubjects;
        exam.maxMarks = 100;
        exam.passingMarks = 33;
        exam.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        (void)documents().collection("examinations").doc("e1").set(examinationToDocument(exam));
        morvik::testing::storeClass(documents(), "A", "10", "Class 10");
        morvik::testing::storeSection(documents(), "A", "10", "A", "A");
        const char* names[][2] = {{"Asha", "Rao"},  {"Vikram", "Nair"}, {"Meera", "Iyer"},
                                  {"Rohan", "Das"}, {"Kavya", "Menon"}, {"Arjun", "Pillai"}};
        // The bound has to equal the number of rows in names, as i also indexes that table. The
        // students get the ids s1 to s6 and the admission numbers ADM-2026-101 to ADM-2026-106.
        for (int i = 0; i < 6; ++i) {
            Student student = morvik::testing::resultTestStudent(QStringLiteral("s%1").arg(i + 1));
            student.firstName = QString::fromLatin1(names[i][0]);
            student.lastName = QString::fromLatin1(names[i][1]);
            student.admissionNumber = QStringLiteral("ADM-2026-%1").arg(101 + i);
            // The container was started with a shared pointer to this same register, so students
            // seeded after the start are still found.
            students->seed(student);
            for (int s = 0; s < shotSubjects.size(); ++s) {
                // The remainder keeps marks between 28 and 97, inside the maximum of 100, with a
                // few under the passing mark of 33. Student 0 gets 28, 39 and 50; student 3 gets
                // 28 + (51 + 22) % 70 = 31 in English. The flag after the number is true for one
                // entry, student 3 in Science, whose computed number is 90.
                StudentMark mark{
                    QString(),        "A", "e1",     student.id, shotSubjects[s], double(28 + (i * 17 + s * 11) % 70),
                    i == 3 && s == 1, 0,   QString()};
                (void)documents()
                    .collection("student_marks")
                    .doc(studentMarkId("e1", student.id, mark.subject))
                    .set(studentMarkToDocument(mark));
            }
        }
    }

    // The screen is hidden again after the grab, so one that is still in scope, like the report
    // card list while the card is taken, does not stay on the display.
    template <class Screen> bool shoot(Screen& screen, const QString& path) {
        screen.resize(1000, 760);
        screen.show();
        const bool saved = saveScreenshot(screen, path);
        screen.hide();
        return saved;
    }

    std::shared_ptr<morvik::testing::StudentRegisterFake> students =
        std::make_shared<morvik::testing::StudentRegisterFake>();
};

// QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
// sent by hand to reach handlers connected to it. The entry must already be in the list, which is
// why callers let events run first.
void choose(AppDropdownField<QString>& field, int index) {
    field.comboBox()->setCurrentIndex(index);
    Q_EMIT field.comboBox()->activated(index);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: result_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // With animations off, a grab cannot catch a screen part way through a transition.
    AnimationPolicy::setEnabled(false);

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString suffix = QStringLiteral("%1.png").arg(dark ? "dark" : "light");
        // The theme is applied before the pass builds its screens, so they are constructed under
        // it.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        ResultShots env;
        {
            // Each screen lives in its own block and is destroyed before the next one is built on
            // the same container.
            MarksEntryScreen entry(env.container());
            morvik::testing::drainEvents();
            choose(*entry.examinationField(), 0);
            morvik::testing::chooseClassAndSection(*entry.classSectionChoice(), "Class 10", "A");
            entry.loadButton()->click();
            morvik::testing::drainEvents();
            ok &= env.shoot(entry, out.filePath(QStringLiteral("result_marks_entry_") + suffix));
        }
        {
            ExaminationResultHubScreen hub(env.container());
            morvik::testing::drainEvents();
            choose(*hub.examinationField(), 0);
            morvik::testing::chooseClassAndSection(*hub.classSectionChoice(), "Class 10", "A");
            // Events are run to the end between the two clicks, so the analytics are asked for
            // after the processing has had its turn.
            hub.processButton()->click();
            morvik::testing::drainEvents();
            hub.analyticsButton()->click();
            morvik::testing::drainEvents();
            ok &= env.shoot(hub, out.filePath(QStringLiteral("result_hub_") + suffix));
        }
        {
            ReportCardListScreen list(env.container(), "e1");
            ok &= env.shoot(list, out.filePath(QStringLiteral("result_report_cards_") + suffix));
            // The id comes from the result service's own function instead of being spelled out
            // here, so it follows any change in how card ids are formed. Student s1 is Asha Rao,
            // whose 28 in Maths lies below the passing mark.
            ReportCardDetailScreen card(env.container(), ExaminationResultService::reportCardId("e1", "s1"));
            ok &= env.shoot(card, out.filePath(QStringLiteral("result_report_card_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
