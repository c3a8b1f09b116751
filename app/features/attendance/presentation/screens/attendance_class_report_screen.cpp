/*
 * Shows a class and section's attendance figures for a day or a month and exports the same
 * selection. The controls form a chain: fillClasses() fills the classes and calls fillSections(),
 * which fills the sections of the chosen class and calls showFigures(), so a change at one level
 * refreshes the levels below it. The class and section lists are watched through structure_ for as
 * long as the screen lives, while records_ is rebuilt for each selection and holds just the watch
 * on the matching records. The exports read the controls when clicked, through shownScope().
 */
#include "app/features/attendance/presentation/screens/attendance_class_report_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/number_text.h"
#include "app/features/attendance/domain/attendance_figures.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/attendance/presentation/attendance_report_export.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Gives an empty string when nothing is selected, because currentData() is then an invalid
// QVariant; showFigures() relies on this to detect a missing choice.
QString chosenId(const QComboBox& choice) {
    return choice.currentData().toString();
}

// The view is created without a parent, so whoever receives it must take ownership; the labels
// become its children through the layout.
QWidget* attendanceFiguresView(const AttendanceFigures& figures) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    // The label and the count fill %1 and %2 in turn, so 18 present reads "Present: 18". The
    // Records line is the total, not a further status.
    const std::pair<const char*, qint64> counts[] = {{"Present", figures.present}, {"Absent", figures.absent},
                                                     {"Late", figures.late},       {"Half Day", figures.halfDay},
                                                     {"Leave", figures.leave},     {"Records", figures.total()}};
    for (const auto& [label, count] : counts) {
        auto* line = new QLabel(QStringLiteral("%1: %2").arg(QString::fromLatin1(label)).arg(count));
        line->setObjectName(QStringLiteral("attendanceFigure"));
        column->addWidget(line);
    }
    // The percent sign after %1 has no digit behind it, so arg() leaves it in the text as a
    // literal sign.
    auto* share = new QLabel(QStringLiteral("Attendance: %1%").arg(fixedText(figures.attendedPercentage(), 1)));
    share->setObjectName(QStringLiteral("attendanceFigure"));
    column->addWidget(share);
    column->addStretch();
    return view;
}

} // namespace

AttendanceClassReportScreen::AttendanceClassReportScreen(ProviderContainer& container, AttendanceReportPeriod period,
                                                         QWidget* parent)
    : QWidget(parent), container_(container), period_(period), structure_(container), classChoice_(new QComboBox),
      sectionChoice_(new QComboBox), periodChoice_(new QDateEdit), figures_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(period == AttendanceReportPeriod::day
                                         ? QStringLiteral("Daily Attendance Report")
                                         : QStringLiteral("Monthly Attendance Report"),
                                     22));
    classChoice_->setObjectName(QStringLiteral("reportClass"));
    sectionChoice_->setObjectName(QStringLiteral("reportSection"));
    periodChoice_->setObjectName(QStringLiteral("reportPeriod"));
    periodChoice_->setCalendarPopup(true);
    // The month format hides the day, but the control still holds a full date; showFigures() uses
    // just its year and month in that case.
    periodChoice_->setDisplayFormat(period == AttendanceReportPeriod::day ? QStringLiteral("dd MMM yyyy")
                                                                          : QStringLiteral("MMMM yyyy"));
    // The date is set before dateChanged is connected, so this does not start a read while the
    // class and section lists are still empty.
    periodChoice_->setDate(container.read(clockProvider)->now().date());
    auto* choices = new QHBoxLayout;
    for (auto [label, field] :
         {std::pair<const char*, QWidget*>{"Class", classChoice_},
          std::pair<const char*, QWidget*>{"Section", sectionChoice_},
          std::pair<const char*, QWidget*>{period == AttendanceReportPeriod::day ? "Day" : "Month", periodChoice_}}) {
        choices->addWidget(new QLabel(QString::fromLatin1(label)));
        choices->addWidget(field, 1);
    }
    column->addLayout(choices);
    auto* exports = new QHBoxLayout;
    for (auto [label, format] : {std::pair{"Export to PDF", AttendanceReportFormat::pdf},
                                 std::pair{"Export to Excel", AttendanceReportFormat::excel}}) {
        auto* button = new QPushButton(QString::fromLatin1(label));
        button->setObjectName(QStringLiteral("exportAction"));
        // The format is copied into the handler because the loop variable is gone by the time of a
        // click. The scope is built inside the handler, so the export follows the selection at
        // that moment and not the one at construction.
        connect(button, &QPushButton::clicked, this,
                [this, format = format] { AttendanceReportExport::saveAs(container_, shownScope(), format, *this); });
        exports->addWidget(button);
    }
    exports->addStretch(1);
    column->addLayout(exports);
    column->addWidget(figures_, 1);

    // These connections serve changes made by the user; the fill methods block the signals of the
    // list they rebuild and call the next step themselves.
    connect(classChoice_, &QComboBox::currentIndexChanged, this, [this] { fillSections(); });
    connect(sectionChoice_, &QComboBox::currentIndexChanged, this, [this] { showFigures(); });
    connect(periodChoice_, &QDateEdit::dateChanged, this, [this] { showFigures(); });
    // The callbacks ignore the value they are given, since the fill methods read the provider's
    // current state again.
    structure_.watch(classListProvider, [this](const auto&) { fillClasses(); });
    structure_.watch(sectionListProvider, [this](const auto&) { fillSections(); });
    // The first fill, which runs down the chain to the figures.
    fillClasses();
}

// Rebuilds the class list while keeping the chosen class where it still exists. On a failed read
// it returns before touching the list, so the earlier entries and choice stay in the control.
void AttendanceClassReportScreen::fillClasses() {
    const auto classes = container_.read(classListProvider);
    if (classes.hasError())
        return figures_->setContent(centredMessage(QStringLiteral("Error: ") + classes.failure().toString()));
    // Must be read before clear(), which drops the selection along with the items.
    const QString chosen = chosenId(*classChoice_);
    // Without the block, clear(), the first addItem() and setCurrentIndex() could each emit
    // currentIndexChanged and run fillSections() on a half-filled list.
    QSignalBlocker quiet(classChoice_);
    classChoice_->clear();
    if (classes.hasValue())
        for (const ClassEntity& each : classes.value())
            if (each.active) classChoice_->addItem(each.name, each.id);
    // findData() gives -1 when the former class is gone or inactive, and max() turns that into 0,
    // the first class. With no classes at all the index stays -1 and chosenId() is empty.
    classChoice_->setCurrentIndex(std::max(0, classChoice_->findData(chosen)));
    fillSections();
}

// Rebuilds the section list for the chosen class, with the same keep-or-take-first rule as the
// classes. A section is offered only if it is active and its classId matches, so with no class
// chosen the list normally ends up empty and showFigures() asks for a choice.
void AttendanceClassReportScreen::fillSections() {
    const auto sections = container_.read(sectionListProvider);
    if (sections.hasError())
        return figures_->setContent(centredMessage(QStringLiteral("Error: ") + sections.failure().toString()));
    const QString classId = chosenId(*classChoice_);
    const QString chosen = chosenId(*sectionChoice_);
    {
        // The inner block ends the signal blocking before showFigures() runs; that single explicit
        // call replaces the signals held back during the refill.
        QSignalBlocker quiet(sectionChoice_);
        sectionChoice_->clear();
        if (sections.hasValue())
            for (const Section& each : sections.value())
                if (each.active && each.classId == classId) sectionChoice_->addItem(each.name, each.id);
        sectionChoice_->setCurrentIndex(std::max(0, sectionChoice_->findData(chosen)));
    }
    showFigures();
}

// The ids identify the selection and scopeText is its readable form: class "5" with section "B"
// gives "5 B".
AttendanceReportScope AttendanceClassReportScreen::shownScope() const {
    return {.classId = chosenId(*classChoice_),
            .sectionId = chosenId(*sectionChoice_),
            .scopeText = classChoice_->currentText() + QLatin1Char(' ') + sectionChoice_->currentText(),
            .period = period_,
            .chosen = periodChoice_->date()};
}

// Drops the old watch, works out the date range, then watches and draws the records of the new
// selection.
void AttendanceClassReportScreen::showFigures() {
    // Dropped first, so that a late update for the former selection cannot overwrite the prompt or
    // the new figures.
    records_.reset();
    const QString classId = chosenId(*classChoice_);
    const QString sectionId = chosenId(*sectionChoice_);
    if (classId.isEmpty() || sectionId.isEmpty())
        return figures_->setContent(centredMessage(QStringLiteral("Choose a class and a section")));
    const QDate chosen = periodChoice_->date();
    const bool day = period_ == AttendanceReportPeriod::day;
    // For a month, any chosen day leads to the whole month: 15 February 2024 gives 1 February as
    // first, and 1 March less one day, 29 February, as last. Going through the next month's first
    // day handles month lengths and leap years.
    const QDate first = day ? chosen : QDate(chosen.year(), chosen.month(), 1);
    const QDate last = day ? chosen : first.addMonths(1).addDays(-1);
    AttendanceQueryParams query{.targetType = attendanceStudentTarget, .classId = classId, .sectionId = sectionId};
    // Only a day report narrows the query by date. A month report leaves the date unset and relies
    // on first and last to pick out its records.
    if (day) query.date = QDateTime(chosen, QTime(0, 0));
    const auto provider = attendanceListProvider(query);
    // Captures the provider and the range by value, since the watch calls it after this method has
    // returned. It reads the container anew on each call and so draws the latest state.
    const auto render = [this, provider, first, last] {
        showAsyncContent(
            *figures_, container_.read(provider),
            [first, last](const std::vector<AttendanceRecord>& records) {
                return attendanceFiguresView(attendanceFiguresOf(records, first, last));
            },
            FailureDisplay::kindAndMessage);
    };
    records_ = std::make_unique<ConsumerScope>(container_);
    records_->watch(provider, [render](const auto&) { render(); });
    // Draws the current state at once, without waiting for the next change.
    render();
}

} // namespace morvik
