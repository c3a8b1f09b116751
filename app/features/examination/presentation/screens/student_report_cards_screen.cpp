/*
 * Lists the report cards of one student as rows that open the card's detail page. The constructor
 * watches the student's provider and renders once; each change then renders again from the
 * provider's current state. An empty list is a normal result with its own message, separate from
 * the loading and failure displays.
 */
#include "app/features/examination/presentation/screens/student_report_cards_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/report_card_page.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

StudentReportCardsScreen::StudentReportCardsScreen(ProviderContainer& container, QString studentId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), studentId_(std::move(studentId)),
      slot_(reportCardSlotPage(*this)) {
    // Uses the member, as the studentId parameter has been moved from by now.
    scope_.watch(studentReportCardsProvider(studentId_), [this](const auto&) { render(); });
    render();
}

void StudentReportCardsScreen::render() {
    showAsyncContent(
        *slot_, container_.read(studentReportCardsProvider(studentId_)),
        [this](const std::vector<ReportCard>& cards) -> QWidget* {
            if (cards.empty()) return centredMessage(QStringLiteral("No report cards available."));
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            for (const ReportCard& card : cards) {
                // The tap handler copies the id because it runs long after this loop, when the
                // list that card refers to may have been replaced by a newer one.
                auto* row = new ListTile({.title = card.academicYear + QStringLiteral(" - Term ") + card.term,
                                          .subtitle = QStringLiteral("Grade: ") + card.finalGrade +
                                                      QStringLiteral(" | ") + reportCardPercentText(card.percentage),
                                          .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                                          .onTap = [this, id = card.id] { pushReportCardDetail(container_, id); }});
                row->setObjectName(QStringLiteral("studentCardRow"));
                column->addWidget(row);
            }
            // Takes up the spare height, so a few rows stay together at the top instead of
            // spreading over the page.
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
