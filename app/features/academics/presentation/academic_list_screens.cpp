/*
 * Turns the term and exam lists into rows of the shared register screen. Each constructor gives
 * the base class an empty text, a reload action and an add button, then binds a provider together
 * with the function that makes a row of one record. The reload has to invalidate the same provider
 * that is bound, or a refresh would leave the shown rows as they are.
 */
#include "app/features/academics/presentation/academic_list_screens.h"

#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/academics/presentation/academic_paths.h"
#include "app/features/academics/presentation/academic_providers.h"

namespace morvik {

namespace {

QString spanText(const PreciseDateTime& start, const PreciseDateTime& end) {
    return calendarDateText(start.dateTime) + QStringLiteral(" to ") + calendarDateText(end.dateTime);
}

// The last value is the path of the term's form: a term with id t1 leads to
// /dashboard/academics/terms/t1. The add button uses the word new in place of the id.
RegisterRow termCard(const Term& term) {
    return {term.id, term.name, spanText(term.startDate, term.endDate),
            AcademicPaths::child(AcademicPaths::terms, term.id)};
}

// The line break puts the description above the span; with no description the text begins with the
// break.
RegisterRow examCard(const Exam& exam) {
    return {exam.id, exam.name, exam.description + QLatin1Char('\n') + spanText(exam.startDate, exam.endDate),
            AcademicPaths::child(AcademicPaths::exams, exam.id)};
}

} // namespace

TermListScreen::TermListScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No terms found."),
                          .reload = invalidating(container, termListProvider),
                          .add = RegisterListAdd{QStringLiteral("Add Term"),
                                                 AcademicPaths::child(AcademicPaths::terms, QStringLiteral("new"))}},
                         parent) {
    bindRows<Term>(termListProvider, &termCard);
}

ExamListScreen::ExamListScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No exams found."),
                          .reload = invalidating(container, examListProvider),
                          .add = RegisterListAdd{QStringLiteral("Add Exam"),
                                                 AcademicPaths::child(AcademicPaths::exams, QStringLiteral("new"))}},
                         parent) {
    bindRows<Exam>(examListProvider, &examCard);
}

} // namespace morvik
