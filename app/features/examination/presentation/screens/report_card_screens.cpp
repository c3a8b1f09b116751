/*
 * Draws five examination pages: the cards of an examination, a single card, the class summary, one
 * student's cards and a plain results page. The first four follow one pattern: the constructor
 * places a slot, subscribes to a provider chosen by the id it was given and renders once, and each
 * notification renders again from the provider's present value. Their builders return a complete
 * new page, so state that must survive belongs in the provider and not in a widget. Rows on the
 * two list pages lead to the detail page through one shared path function. The results page has no
 * provider and is built once.
 */
#include "app/features/examination/presentation/screens/report_card_screens.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/number_text.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The common start of the paths built here; the detail path is appended to it.
const QString reportCardExaminationArea = QStringLiteral("/dashboard/academics/examination");

// Expects a percentage such as 87.5, not a fraction such as 0.875, and writes it with one decimal:
// 90 becomes "90.0%".
QString reportCardPercentText(double percentage) {
    return fixedText(percentage, 1) + QStringLiteral("%");
}

// The label has no parent yet; the layout it is added to takes it over. An object name is set only
// when one is given, so headings can go without.
QLabel* reportCardLabel(const QString& text, int pixelSize, bool bold, const char* name = nullptr) {
    auto* label = new QLabel(text);
    // The font is copied, changed and set back because font() gives read-only access.
    QFont font = label->font();
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A page body: `content` in a scrolling column with the page padding.
QWidget* reportCardScrollingPage(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content as wide as the viewport and at least as high when there is room, which the
    // closing stretch of each column relies on.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// The caller fills the layout handed out through the pointer and passes the returned widget on.
// The layout already belongs to that widget, so neither needs separate cleanup.
QWidget* reportCardColumn(QVBoxLayout** column) {
    auto* content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(8);
    return content;
}

// The slot is the page's single child and stays for its whole life; renders replace what is inside
// it. This runs in the constructors' initializer lists, which works because the QWidget base is
// already constructed there.
ContentSlot* reportCardSlotPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slot = new ContentSlot;
    layout->addWidget(slot);
    return slot;
}

void pushReportCardDetail(ProviderContainer& container, const QString& reportCardId) {
    // The router is held by shared pointer for the length of the push, and a null one makes the
    // call do nothing.
    if (const std::shared_ptr<AppRouter> router = container.read(appRouterProvider))
        router->push(reportCardDetailLocation(reportCardId));
}

QWidget* reportCardFramed(QWidget* child) {
    return new MorvikCard(child);
}

} // namespace

// Taps on rows and other callers get the path from here, so a change to the route needs the same
// change wherever the route is matched.
QString reportCardDetailLocation(const QString& reportCardId) {
    return reportCardExaminationArea + QStringLiteral("/report-cards/detail/") + reportCardId;
}

// The cards of an examination.

ReportCardListScreen::ReportCardListScreen(ProviderContainer& container, QString examId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), examId_(std::move(examId)),
      slot_(reportCardSlotPage(*this)) {
    // Uses the member because the parameter was moved into it. The value passed to the callback is
    // left unnamed, since render reads it again.
    scope_.watch(reportCardListProvider(examId_), [this](const auto&) { render(); });
    render();
}

// Chooses between three outcomes: the message of a failed action, the generate button for an empty
// list, or the full list. Loading and other errors are left to showAsyncContent.
void ReportCardListScreen::render() {
    const AsyncValue<std::vector<ReportCard>> cards = container_.read(reportCardListProvider(examId_));
    // Both conditions are needed: the provider must hold an error, and its notifier must attribute
    // it to an action. The message is then shown by itself and the return stops the general
    // display from replacing it.
    if (cards.hasError() && container_.notifier(reportCardListProvider(examId_)).actionFailed()) {
        slot_->setContent(centredMessage(QStringLiteral("Error: ") + cards.failure().message));
        return;
    }
    showAsyncContent(
        *slot_, cards,
        [this](const std::vector<ReportCard>& list) -> QWidget* {
            // Reached only with a loaded list, so the button does not appear while cards are still
            // being read.
            if (list.empty()) {
                auto* holder = new QWidget;
                auto* centre = new QVBoxLayout(holder);
                // The click only starts the work on the notifier; the new cards appear when the
                // provider changes and render runs again.
                auto* generate = new FilledIconButton(
                    QStringLiteral("auto_awesome"), QStringLiteral("Generate Report Cards"),
                    [this] { container_.notifier(reportCardListProvider(examId_)).generateReportCards(); });
                generate->setObjectName(QStringLiteral("generateReportCards"));
                centre->addWidget(generate, 0, Qt::AlignCenter);
                return holder;
            }
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            auto* header = new QHBoxLayout;
            // Counts the cards of the examination whatever their status, published ones included.
            header->addWidget(reportCardLabel(QStringLiteral("Total: %1").arg(list.size()), 16, true, "cardTotal"));
            header->addStretch();
            auto* publish = new QPushButton(QStringLiteral("Publish All"));
            publish->setObjectName(QStringLiteral("publishAll"));
            // The click goes directly to the notifier, which is looked up at that moment and not
            // kept from the time of drawing. No cards are passed, so the examination id alone sets
            // the scope.
            connect(publish, &QPushButton::clicked, this,
                    [this] { container_.notifier(reportCardListProvider(examId_)).publishReportCards(); });
            header->addWidget(publish);
            column->addLayout(header);
            // Rows keep the order in which the provider gives the cards.
            for (const ReportCard& card : list) {
                // The comparison is exact, including case: "Published" gets the success look, and
                // any other status, even "published", the warning one.
                auto* chip = new ErpStatusBadge(card.status, card.status == QLatin1String("Published")
                                                                 ? ErpBadgeStatus::success
                                                                 : ErpBadgeStatus::warning);
                // The title uses the id held by the card, so drawing needs no student lookup. The
                // handler copies the card's id, because the reference is not guaranteed to last
                // until the tap.
                auto* row = new ListTile({.title = QStringLiteral("Student ID: ") + card.studentId,
                                          .subtitle = QStringLiteral("Grade: ") + card.finalGrade +
                                                      QStringLiteral(" - ") + reportCardPercentText(card.percentage),
                                          .trailing = chip,
                                          .onTap = [this, id = card.id] { pushReportCardDetail(container_, id); }});
                row->setObjectName(QStringLiteral("reportCardRow"));
                column->addWidget(row);
            }
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

// One card.

ReportCardDetailScreen::ReportCardDetailScreen(ProviderContainer& container, QString reportCardId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), reportCardId_(std::move(reportCardId)),
      slot_(reportCardSlotPage(*this)) {
    // The provider is keyed by the card's id, so two detail pages for different cards follow
    // separate values.
    scope_.watch(reportCardDetailProvider(reportCardId_), [this](const auto&) { render(); });
    render();
}

// The builder captures nothing: the page depends on the card alone, and the same card gives the
// same page.
void ReportCardDetailScreen::render() {
    showAsyncContent(
        *slot_, container_.read(reportCardDetailProvider(reportCardId_)),
        [](const ReportCard& card) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            // Size 0 keeps the default text size, so the status stands out by its bold type and
            // its frame.
            column->addWidget(
                reportCardFramed(reportCardLabel(QStringLiteral("Status: ") + card.status, 0, true, "cardStatus")));
            // The three figures are taken from the card without recalculation; 437, 500 and 87.4
            // read "Total: 437 / 500 (87.4%)".
            column->addWidget(reportCardLabel(QStringLiteral("Total: %1 / %2 (%3)")
                                                  .arg(card.totalMarksObtained)
                                                  .arg(card.totalMaxMarks)
                                                  .arg(reportCardPercentText(card.percentage)),
                                              22, false, "cardTotals"));
            column->addWidget(reportCardLabel(QStringLiteral("Grade: ") + card.finalGrade + QStringLiteral(" | ") +
                                                  card.passFailStatus,
                                              16, false, "cardGrade"));
            column->addSpacing(8);
            column->addWidget(reportCardLabel(QStringLiteral("Subjects"), 0, true));
            for (const SubjectMark& row : card.subjectMarks) {
                auto* line = new QWidget;
                // The rows share one object name, so a search by name has to expect several
                // matches.
                line->setObjectName(QStringLiteral("subjectRow"));
                auto* layout = new QHBoxLayout(line);
                layout->setContentsMargins(0, 2, 0, 2);
                layout->addWidget(new QLabel(row.subject));
                // The stretch between the two labels pushes the marks to the right edge and leaves
                // the subject at the left.
                layout->addStretch();
                // Each arg() call fills the lowest remaining placeholder, so the order of the
                // calls is the order of the text: 78, 100 and B give "78/100 - B".
                layout->addWidget(
                    new QLabel(QStringLiteral("%1/%2 - %3").arg(row.marksObtained).arg(row.maxMarks).arg(row.grade)));
                column->addWidget(line);
            }
            column->addSpacing(8);
            column->addWidget(reportCardLabel(QStringLiteral("Remarks"), 0, true));
            // The fields are filled from the card and not read back, so what is typed into them
            // lasts only until the next render.
            auto* teacher = new MorvikTextField({.label = QStringLiteral("Teacher Remarks"), .maxLines = 2});
            teacher->setObjectName(QStringLiteral("teacherRemarks"));
            teacher->setText(card.teacherRemarks);
            auto* principal = new MorvikTextField({.label = QStringLiteral("Principal Remarks"), .maxLines = 2});
            principal->setObjectName(QStringLiteral("principalRemarks"));
            principal->setText(card.principalRemarks);
            column->addWidget(teacher);
            column->addWidget(principal);
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

// The class summary.

ResultAnalyticsScreen::ResultAnalyticsScreen(ProviderContainer& container, QString examId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), examId_(std::move(examId)),
      slot_(reportCardSlotPage(*this)) {
    // The subscription follows the summary of this one examination.
    scope_.watch(resultAnalyticsProvider(examId_), [this](const auto&) { render(); });
    render();
}

// Takes the summary as loosely shaped JSON, so each value is tested for presence and type before
// use. Missing parts turn into zeros, empty lists or an absent section instead of stopping the
// page.
void ResultAnalyticsScreen::render() {
    showAsyncContent(
        *slot_, container_.read(resultAnalyticsProvider(examId_)),
        [](const Json& map) -> QWidget* {
            // A missing map (nobody signed in) shows as the zero summary.
            const auto number = [&map](const char* key) {
                // The presence test has to come first: the map is const, and indexing a const JSON
                // object with an absent key is not allowed. It also covers a null map, for which
                // contains() is false.
                return analyticsNumberText(map.contains(key) ? map[key] : Json(0));
            };
            // Accepts only an array and keeps only its strings: ["Maths", 3, "Art"] gives "Maths,
            // Art". An absent key, or a value of another type, gives an empty text.
            const auto names = [&map](const char* key) {
                QStringList list;
                if (map.contains(key) && map[key].is_array())
                    for (const Json& name : map[key])
                        if (name.is_string()) list << fromStd(name.get<std::string>());
                return list.join(QStringLiteral(", "));
            };
            // The name goes to the line below the title, not to the frame, so that the changing
            // text can be found by it.
            const auto box = [](const QString& title, const QString& line, const char* name) {
                auto* inner = new QWidget;
                auto* lines = new QVBoxLayout(inner);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->addWidget(reportCardLabel(title, 16, true));
                lines->addWidget(reportCardLabel(line, 0, false, name));
                return reportCardFramed(inner);
            };
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            // In "%1%" the second sign is plain text, so 80 and 20 give "Pass: 80%, Fail: 20%".
            // The two figures are read separately; neither is derived from the other.
            column->addWidget(
                box(QStringLiteral("Class Result Summary"),
                    QStringLiteral("Pass: %1%, Fail: %2%").arg(number("passPercentage"), number("failPercentage")),
                    "summaryLine"));
            // Passing the three texts to a single arg() call replaces the placeholders in one
            // pass, so no inserted text is searched for further placeholders.
            column->addWidget(box(QStringLiteral("Score Metrics"),
                                  QStringLiteral("Highest: %1, Lowest: %2, Avg: %3")
                                      .arg(number("highestMarks"), number("lowestMarks"), number("averageMarks")),
                                  "metricsLine"));
            auto* grades = new QWidget;
            auto* gradeLines = new QVBoxLayout(grades);
            gradeLines->setContentsMargins(0, 0, 0, 0);
            gradeLines->addWidget(reportCardLabel(QStringLiteral("Grade Distribution"), 0, true));
            // Without an object under this key, the card shows its heading and no grade lines.
            if (map.contains("gradeDistribution") && map["gradeDistribution"].is_object())
                for (const auto& [grade, count] : map["gradeDistribution"].items()) {
                    auto* line = new QWidget;
                    line->setObjectName(QStringLiteral("gradeLine"));
                    auto* layout = new QHBoxLayout(line);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->addWidget(new QLabel(QStringLiteral("Grade ") + fromStd(grade)));
                    layout->addStretch();
                    // The count goes through the same number formatting as the summary figures: a
                    // grade A with 12 stands as "Grade A" on the left and "12 students" on the
                    // right.
                    layout->addWidget(new QLabel(analyticsNumberText(count) + QStringLiteral(" students")));
                    gradeLines->addWidget(line);
                }
            column->addWidget(reportCardFramed(grades));
            auto* subjects = new QWidget;
            auto* subjectLines = new QVBoxLayout(subjects);
            subjectLines->setContentsMargins(0, 0, 0, 0);
            subjectLines->addWidget(reportCardLabel(QStringLiteral("Subject Analysis"), 0, true));
            // With no names, the caption stays and nothing follows it, so both subject lines keep
            // their place.
            subjectLines->addWidget(
                reportCardLabel(QStringLiteral("Strong Subjects: ") + names("strongSubjects"), 0, false, "strongLine"));
            subjectLines->addWidget(
                reportCardLabel(QStringLiteral("Weak Subjects: ") + names("weakSubjects"), 0, false, "weakLine"));
            column->addWidget(reportCardFramed(subjects));
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

// One student's cards.

StudentReportCardsScreen::StudentReportCardsScreen(ProviderContainer& container, QString studentId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), studentId_(std::move(studentId)),
      slot_(reportCardSlotPage(*this)) {
    // Here the key is a student, so the provider's cards may come from several examinations.
    scope_.watch(studentReportCardsProvider(studentId_), [this](const auto&) { render(); });
    render();
}

void StudentReportCardsScreen::render() {
    showAsyncContent(
        *slot_, container_.read(studentReportCardsProvider(studentId_)),
        [this](const std::vector<ReportCard>& cards) -> QWidget* {
            // Having no cards is a normal result with its own message; returning early avoids an
            // empty scrolling column.
            if (cards.empty()) return centredMessage(QStringLiteral("No report cards available."));
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            for (const ReportCard& card : cards) {
                // Year and term tell the rows apart, since the cards all belong to one student.
                // The subtitle reads like "Grade: A | 87.5%", and the handler keeps a copy of the
                // id for the later tap.
                auto* row = new ListTile({.title = card.academicYear + QStringLiteral(" - Term ") + card.term,
                                          .subtitle = QStringLiteral("Grade: ") + card.finalGrade +
                                                      QStringLiteral(" | ") + reportCardPercentText(card.percentage),
                                          .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                                          .onTap = [this, id = card.id] { pushReportCardDetail(container_, id); }});
                row->setObjectName(QStringLiteral("studentCardRow"));
                column->addWidget(row);
            }
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

// The student results page.

ResultListScreen::ResultListScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // The page subscribes to nothing, so it is laid out once here and has no render step.
    auto* column = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which centres the
    // heading and button vertically.
    column->addStretch();
    column->addWidget(reportCardLabel(QStringLiteral("Student Subject-wise Result List"), 18, false), 0,
                      Qt::AlignCenter);
    column->addSpacing(24);
    auto* exportButton = new QPushButton(QStringLiteral("PDF Marksheet Export"));
    exportButton->setObjectName(QStringLiteral("marksheetExport"));
    // The lambda holds the container by reference, as the page stores no member for it, so the
    // container must outlive the button. The target is chosen by its name, which has to match the
    // one FeatureNavigation knows.
    connect(exportButton, &QPushButton::clicked, this,
            [&container] { FeatureNavigation::push(container, QStringLiteral("PDF Marksheet")); });
    column->addWidget(exportButton, 0, Qt::AlignCenter);
    column->addStretch();
}

} // namespace morvik
