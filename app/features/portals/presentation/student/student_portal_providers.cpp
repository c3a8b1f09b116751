/*
 * Derives the student portal's data from the providers of other features, keeping no copy of its
 * own. Each provider first watches the signed-in user and answers with empty data when there is
 * none; the timetable and the results then use the uid as the key of further reads. Because the
 * inputs are watched, a change in one of them computes the result again. The results join three
 * reads through a plain grouping function that touches no provider.
 */
#include "app/features/portals/presentation/student/student_portal_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <algorithm>

namespace morvik {

// The extern declaration in the header gives this const object external linkage; without it the
// definition would be private to this file.
const Provider<AsyncValue<std::vector<TimetablePeriod>>> studentPortalTimetableProvider =
    Provider<AsyncValue<std::vector<TimetablePeriod>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<TimetablePeriod>> {
            using Periods = AsyncValue<std::vector<TimetablePeriod>>;
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            if (!user) return Periods::data({});
            const AsyncValue<Student> student = ref.watch(studentDetailProvider(user->uid));
            if (student.isLoading()) return Periods::loading();
            if (student.hasError()) return Periods::error(student.failure());
            // The class and section come from the student record, so this read can only be asked
            // for once that record is there; a changed record leads to another key.
            return ref.watch(classTimetableProvider({student.value().classId, student.value().sectionId}));
        },
        "studentPortalTimetableProvider");

const Provider<AsyncValue<RecordLabels>> studentPortalHomeworkTitlesProvider =
    Provider<AsyncValue<RecordLabels>>::autoDispose(
        [](Ref& ref) -> AsyncValue<RecordLabels> {
            if (!ref.watch(signedInUserProvider)) return AsyncValue<RecordLabels>::data({});
            return ref.watch(homeworkListProvider(HomeworkListKey{})).whenData([](const std::vector<Homework>& all) {
                RecordLabels titles;
                for (const Homework& homework : all)
                    titles.insert(homework.id, homework.title);
                return titles;
            });
        },
        "studentPortalHomeworkTitlesProvider");

namespace {

// The results of `marks` and `cards` grouped by examination, named from `exams`.
std::vector<StudentPortalResult> studentPortalGroupedResults(const std::vector<StudentMark>& marks,
                                                             const std::vector<Examination>& exams,
                                                             const std::vector<ReportCard>& cards) {
    // Examination ids in order of first appearance, each once: marks for e2, e1, e2 and cards for
    // e1, e3 give e2, e1, e3. An examination with neither marks nor a card gets no result.
    std::vector<QString> order;
    for (const StudentMark& mark : marks)
        if (std::find(order.begin(), order.end(), mark.examId) == order.end()) order.push_back(mark.examId);
    for (const ReportCard& card : cards)
        if (std::find(order.begin(), order.end(), card.examId) == order.end()) order.push_back(card.examId);
    std::vector<StudentPortalResult> results;
    for (const QString& examId : order) {
        StudentPortalResult result;
        for (const StudentMark& mark : marks)
            if (mark.examId == examId) result.marks.push_back(mark);
        // There is room for one card per examination; if several carry the same id, the last in
        // `cards` stays.
        for (const ReportCard& card : cards)
            if (card.examId == examId) result.card = card;
        const auto exam =
            std::find_if(exams.begin(), exams.end(), [&examId](const Examination& e) { return e.id == examId; });
        // An examination that is found but has an empty name falls through to the card's term just
        // like one that is missing.
        if (exam != exams.end() && !exam->name.isEmpty())
            result.examName = exam->name;
        else if (result.card && !result.card->term.isEmpty())
            result.examName = result.card->term;
        else
            result.examName = QStringLiteral("Exam");
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace

const Provider<AsyncValue<std::vector<StudentPortalResult>>> studentPortalResultsProvider =
    Provider<AsyncValue<std::vector<StudentPortalResult>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<StudentPortalResult>> {
            using Results = AsyncValue<std::vector<StudentPortalResult>>;
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            if (!user) return Results::data({});
            // All three reads are watched before any is tested, so they start together and a
            // change in each is followed; returning early between them would leave the later ones
            // unwatched.
            const AsyncValue<std::vector<StudentMark>> marks = ref.watch(studentMarksProvider(user->uid));
            const AsyncValue<std::vector<Examination>> exams = ref.watch(examinationListProvider({}));
            const AsyncValue<std::vector<ReportCard>> cards = ref.watch(studentReportCardsProvider(user->uid));
            // Failures are tested before loading: if the marks failed while the cards still load,
            // the page shows the failure at once. With several failures the order is marks,
            // examinations, cards.
            if (marks.hasError()) return Results::error(marks.failure());
            if (exams.hasError()) return Results::error(exams.failure());
            if (cards.hasError()) return Results::error(cards.failure());
            if (!marks.hasValue() || !exams.hasValue() || !cards.hasValue() || marks.isLoading() || exams.isLoading() ||
                cards.isLoading())
                return Results::loading();
            return Results::data(studentPortalGroupedResults(marks.value(), exams.value(), cards.value()));
        },
        "studentPortalResultsProvider");

} // namespace morvik
