/*
 * Supplies the shared pieces of the report card pages: the path and navigation to a card, small
 * widget builders, and lookups of the students and school behind the cards. The builders return
 * widgets without a parent, which the layout or container they are added to then owns. A page is
 * put together by placing a slot in it, filling a padded column and wrapping that column in a
 * scroll area. The lookups return failures as values, leaving each page to decide how to show
 * them.
 */
#include "app/features/examination/presentation/screens/report_card_page.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/number_text.h"
#include "app/features/examination/domain/report_card.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QSet>

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString reportCardExaminationArea = QStringLiteral("/dashboard/academics/examination");
// Enough for every student of a class and section.
constexpr qint64 reportCardClassStudentLimit = 1'000'000;

} // namespace

// The id is appended as it stands, without escaping, so it has to be usable as one path segment:
// "rc7" gives a path ending in "/report-cards/detail/rc7".
QString reportCardDetailLocation(const QString& reportCardId) {
    return reportCardExaminationArea + QStringLiteral("/report-cards/detail/") + reportCardId;
}

void pushReportCardDetail(ProviderContainer& container, const QString& reportCardId) {
    // Without a router the tap does nothing.
    if (const std::shared_ptr<AppRouter> router = container.read(appRouterProvider))
        router->push(reportCardDetailLocation(reportCardId));
}

// The value is already on a scale of 0 to 100; nothing is multiplied here.
QString reportCardPercentText(double percentage) {
    return fixedText(percentage, 1) + QStringLiteral("%");
}

QLabel* reportCardLabel(const QString& text, int pixelSize, bool bold, const char* name) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    // A size of 0 or less keeps the widget's default size, which callers use for ordinary text.
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget* reportCardScrollingPage(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's size; without it the stretch at the end of a column
    // would have no spare height to fill.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// Gives back two linked objects: the widget as the result and its layout through the pointer,
// which must not be null. The widget owns the layout.
QWidget* reportCardColumn(QVBoxLayout** column) {
    auto* content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(8);
    return content;
}

// Installs the page's layout, so it should be called once, on a page that has none. The margins
// are zero because the column brings its own padding.
ContentSlot* reportCardSlotPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slot = new ContentSlot;
    layout->addWidget(slot);
    return slot;
}

QWidget* reportCardFramed(QWidget* child) {
    return new MorvikCard(child);
}

// Works in two passes: whole classes first, then single reads for cards still without a student.
// For 30 cards of one class this is one listing, plus a read for each student it did not return.
FailureOr<QHash<QString, Student>> reportCardStudents(ProviderContainer& container,
                                                      const std::vector<ReportCard>& cards) {
    const std::shared_ptr<StudentRepository> students = container.read(studentRepositoryProvider);
    if (!students) return documentDatabaseUnavailable();
    QHash<QString, Student> records;
    QSet<QString> classesRead;
    for (const ReportCard& card : cards) {
        // A lone card goes straight to the single read, as listing a whole class for one student
        // would be wasteful.
        if (cards.size() < 2) break;
        // The line break keeps the two ids apart: class "1" with section "12" and class "11" with
        // section "2" would otherwise both become "112".
        const QString classKey = card.classId + QLatin1Char('\n') + card.sectionId;
        if (card.classId.isEmpty() || classesRead.contains(classKey)) continue;
        // Marked before the read, so a class whose listing fails is not asked for again by its
        // other cards.
        classesRead.insert(classKey);
        StudentQueryParams params;
        params.schoolId = card.schoolId;
        params.classId = card.classId;
        params.sectionId = card.sectionId;
        params.limit = reportCardClassStudentLimit;
        // A reader refused the class (a parent, a student) is answered card by card below.
        auto listed = students->getStudents(params);
        if (!listed) continue;
        // The whole class is stored, so the result can hold students who have no card in the list.
        for (const Student& student : *listed)
            records.insert(student.id, student);
    }
    for (const ReportCard& card : cards) {
        if (records.contains(card.studentId)) continue;
        auto student = students->getStudentById(card.studentId);
        // A student since removed leaves the others readable; the list names the card's student as gone.
        if (!student && student.failure().kind == Failure::Kind::notFound) continue;
        // Any failure other than not found ends the lookup, and the students gathered so far are
        // dropped.
        if (!student) return student.failure();
        records.insert(card.studentId, *student);
    }
    return records;
}

FailureOr<QHash<QString, QString>> reportCardStudentNames(ProviderContainer& container,
                                                          const std::vector<ReportCard>& cards) {
    const auto records = reportCardStudents(container, cards);
    if (!records) return records.failure();
    QHash<QString, QString> names;
    // An explicit iterator is used because a range-for over a QHash yields the values without
    // their keys.
    for (auto each = records->cbegin(); each != records->cend(); ++each)
        names.insert(each.key(), each->fullName());
    return names;
}

// An unavailable repository and a failed read both come back as a failure, so callers need a
// single check.
FailureOr<QString> reportCardSchoolName(ProviderContainer& container, const QString& schoolId) {
    const std::shared_ptr<SchoolRepository> schools = container.read(schoolRepositoryProvider);
    if (!schools) return documentDatabaseUnavailable();
    auto school = schools->getSchoolById(schoolId);
    if (!school) return school.failure();
    return school->schoolName;
}

} // namespace morvik
