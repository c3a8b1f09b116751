/*
 * Builds the page of one report card inside a content slot. The constructor subscribes to the
 * card's provider and draws once; each later notification runs render again, which reads the
 * provider's present value and replaces the page with newly built widgets. The card supplies the
 * marks, standing and remarks, while the school and student names are looked up during the build.
 * A failed lookup is written in its own label, so the rest of the card stays readable. The two
 * paper buttons pass a copy of the card to the exports.
 */
#include "app/features/examination/presentation/screens/report_card_detail_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/examination/presentation/report_card_exports.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/report_card_page.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The id is moved into the member before the body runs, so the body and render must use
// reportCardId_; the parameter is left moved-from.
ReportCardDetailScreen::ReportCardDetailScreen(ProviderContainer& container, QString reportCardId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), reportCardId_(std::move(reportCardId)),
      slot_(reportCardSlotPage(*this)) {
    // The callback ignores the value it is given because render reads the provider itself, which
    // keeps one path for the first drawing and for later ones.
    scope_.watch(reportCardDetailProvider(reportCardId_), [this](const auto&) { render(); });
    render();
}

// Nothing on the page is updated in place: a changed card means a new widget tree, so no widget
// pointer from an earlier build should be kept.
void ReportCardDetailScreen::render() {
    showAsyncContent(
        *slot_, container_.read(reportCardDetailProvider(reportCardId_)),
        [this](const ReportCard& card) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            auto* paper = new QHBoxLayout;
            paper->addStretch();
            // Each tuple holds a caption, an object name and the choice of action. Deduction turns
            // the string literals into const char*, giving both tuples one type, which the braced
            // list needs.
            for (auto [label, name, save] :
                 {std::tuple{"Print", "printReportCard", false}, std::tuple{"Save as PDF", "saveReportCard", true}}) {
                auto* button = new QPushButton(QString::fromLatin1(label));
                button->setObjectName(QString::fromLatin1(name));
                // The click comes after the builder has returned, so the lambda keeps its own copy
                // of the card instead of the reference. The braces around it make a list of one,
                // the form the exports also take for a whole class.
                connect(button, &QPushButton::clicked, this, [this, card, save = save] {
                    if (save)
                        ReportCardExports::saveAsOnePdf(container_, {card}, *this);
                    else
                        ReportCardExports::print(container_, {card}, *this);
                });
                paper->addWidget(button);
            }
            column->addLayout(paper);
            // This lookup runs again on each build; its failure replaces the name with "School: "
            // and the failure's message.
            const auto school = reportCardSchoolName(container_, card.schoolId);
            column->addWidget(reportCardLabel(school ? *school : QStringLiteral("School: ") + school.failure().message,
                                              18, true, "cardSchool"));
            // With a list of one, the lookup skips the class listing and reads just this student.
            // A student who is not found is no failure: the hash then has no entry, value() gives
            // an empty string and the label is blank.
            const auto names = reportCardStudentNames(container_, {card});
            column->addWidget(reportCardLabel(names ? names->value(card.studentId)
                                                    : QStringLiteral("Student: ") + names.failure().message,
                                              18, false, "cardStudent"));
            column->addWidget(
                reportCardFramed(reportCardLabel(QStringLiteral("Status: ") + card.status, 0, true, "cardStatus")));
            // The percentage is the one stored on the card, not worked out from the two totals:
            // 437, 500 and 87.4 give "Total: 437 / 500 (87.4%)".
            column->addWidget(reportCardLabel(QStringLiteral("Total: %1 / %2 (%3)")
                                                  .arg(card.totalMarksObtained)
                                                  .arg(card.totalMaxMarks)
                                                  .arg(reportCardPercentText(card.percentage)),
                                              22, false, "cardTotals"));
            column->addWidget(reportCardLabel(QStringLiteral("Grade: ") + card.finalGrade + QStringLiteral(" | ") +
                                                  card.passFailStatus,
                                              16, false, "cardGrade"));
            // Missing marks are tested before the rank, so an incomplete card shows no rank even
            // if it carries one. A rank of 0 or below counts as none and adds no line.
            if (const QStringList missing = card.subjectsNotEntered(); !missing.isEmpty())
                column->addWidget(reportCardLabel(QStringLiteral("Incomplete: ") + missing.join(QStringLiteral(", ")) +
                                                      QStringLiteral(" not entered, not ranked"),
                                                  16, false, "cardIncomplete"));
            else if (card.rank && *card.rank > 0)
                column->addWidget(reportCardLabel(QStringLiteral("Rank: %1").arg(*card.rank), 16, false, "cardRank"));
            column->addSpacing(8);
            column->addWidget(reportCardLabel(QStringLiteral("Subjects"), 0, true));
            for (const SubjectMark& row : card.subjectMarks) {
                auto* line = new QWidget;
                line->setObjectName(QStringLiteral("subjectRow"));
                auto* layout = new QHBoxLayout(line);
                layout->setContentsMargins(0, 2, 0, 2);
                layout->addWidget(new QLabel(row.subject));
                layout->addStretch();
                // A subject without a mark shows the not-entered text alone, since a figure such
                // as 0/100 would read as a real result. Otherwise the 'g' format with ten
                // significant digits keeps decimals without trailing zeros: 78.5 of 100 with grade
                // B gives "78.5/100 - B".
                layout->addWidget(new QLabel(row.grade == notEnteredGrade
                                                 ? notEnteredGrade
                                                 : QStringLiteral("%1/%2 - %3")
                                                       .arg(QString::number(row.marksObtained, 'g', 10))
                                                       .arg(row.maxMarks)
                                                       .arg(row.grade)));
                column->addWidget(line);
            }
            column->addSpacing(8);
            column->addWidget(reportCardLabel(QStringLiteral("Remarks"), 0, true));
            // Neither remarks field is connected to anything, so typed text lives in the widget
            // alone and a rebuilt page starts again from the card's remarks.
            auto* teacher = new MorvikTextField({.label = QStringLiteral("Teacher Remarks"), .maxLines = 2});
            teacher->setObjectName(QStringLiteral("teacherRemarks"));
            teacher->setText(card.teacherRemarks);
            auto* principal = new MorvikTextField({.label = QStringLiteral("Principal Remarks"), .maxLines = 2});
            principal->setObjectName(QStringLiteral("principalRemarks"));
            principal->setText(card.principalRemarks);
            column->addWidget(teacher);
            column->addWidget(principal);
            // The stretch takes the spare height, keeping the rows together at the top when the
            // card is shorter than the window.
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
