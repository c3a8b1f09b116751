/*
 * Lists the report cards of one examination and starts the actions on them as a group: generating,
 * publishing and exporting. The constructor subscribes to the list provider and draws once, and
 * each notification draws again from the provider's present value. Generating and publishing go to
 * that provider's notifier rather than changing widgets here, so their outcome is seen through a
 * later render. Rows are sorted by a helper that applies the same tests for rank and missing marks
 * as the text describing each card's standing, which keeps order and wording in agreement. Tapping
 * a row opens the card's detail page.
 */
#include "app/features/examination/presentation/screens/report_card_list_screen.h"

#include "app/core/utils/record_labels.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/examination/presentation/report_card_exports.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/report_card_page.h"
#include "app/features/students/presentation/student_labels.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace morvik {

// The list is taken by value and sorted as a copy, so the caller's order is untouched. Cards
// ranked 2, none, 1, and 3 with a missing mark come out as 1, 2, none, then the incomplete one.
std::vector<ReportCard> reportCardsByRank(std::vector<ReportCard> cards) {
    // Cards that do not count as ranked share the largest qint64 as their key, which places them
    // behind real ranks. An incomplete card gets it even when it carries a rank.
    const auto rankOf = [](const ReportCard& card) {
        return card.rank && *card.rank > 0 && card.subjectsNotEntered().isEmpty() ? *card.rank
                                                                                  : std::numeric_limits<qint64>::max();
    };
    // Stability matters here: cards with equal keys, whether tied on a rank or unranked, keep the
    // order they came in.
    std::stable_sort(cards.begin(), cards.end(),
                     [&rankOf](const ReportCard& a, const ReportCard& b) { return rankOf(a) < rankOf(b); });
    return cards;
}

QString reportCardStanding(const ReportCard& card) {
    // This must stay ahead of the rank test, or an incomplete card with a stored rank would read
    // "Rank 3" while being sorted among the unranked.
    if (const QStringList missing = card.subjectsNotEntered(); !missing.isEmpty())
        return QStringLiteral("Incomplete (") + missing.join(QStringLiteral(", ")) + QStringLiteral(" not entered)");
    if (card.rank && *card.rank > 0) return QStringLiteral("Rank ") + QString::number(*card.rank);
    return QStringLiteral("Not ranked");
}

ReportCardListScreen::ReportCardListScreen(ProviderContainer& container, QString examId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), examId_(std::move(examId)),
      slot_(reportCardSlotPage(*this)) {
    // The provider is keyed by the examination, and the callback only triggers render, which
    // fetches the value for itself.
    scope_.watch(reportCardListProvider(examId_), [this](const auto&) { render(); });
    render();
}

void ReportCardListScreen::render() {
    const AsyncValue<std::vector<ReportCard>> cards = container_.read(reportCardListProvider(examId_));
    // A failed action is shown with its message alone, while other errors go to showAsyncContent
    // and are displayed with their kind as well. The early return keeps the slot from being filled
    // a second time.
    if (cards.hasError() && container_.notifier(reportCardListProvider(examId_)).actionFailed()) {
        slot_->setContent(centredMessage(QStringLiteral("Error: ") + cards.failure().message));
        return;
    }
    showAsyncContent(
        *slot_, cards,
        [this](const std::vector<ReportCard>& list) -> QWidget* {
            // An empty list is a loaded result, not an error: the page then holds just the
            // generate button, without header, exports or publishing.
            if (list.empty()) {
                auto* holder = new QWidget;
                auto* centre = new QVBoxLayout(holder);
                auto* generate = new FilledIconButton(
                    QStringLiteral("auto_awesome"), QStringLiteral("Generate Report Cards"),
                    [this] { container_.notifier(reportCardListProvider(examId_)).generateReportCards(); });
                generate->setObjectName(QStringLiteral("generateReportCards"));
                centre->addWidget(generate, 0, Qt::AlignCenter);
                return holder;
            }
            QVBoxLayout* column = nullptr;
            QWidget* content = reportCardColumn(&column);
            // Names are read once for the whole list before any row is built, so cards of the same
            // class can share one read. A failure is kept and reported above the rows, which are
            // still drawn.
            const auto names = reportCardStudentNames(container_, list);
            auto* header = new QHBoxLayout;
            header->addWidget(reportCardLabel(QStringLiteral("Total: %1").arg(list.size()), 16, true, "cardTotal"));
            header->addStretch();
            auto* publish = new QPushButton(QStringLiteral("Publish All"));
            publish->setObjectName(QStringLiteral("publishAll"));
            // The count serves the wording of the question only. With 30 cards of which 28 are
            // published it asks about "2 report cards"; with 29 published it asks about "1 report
            // card".
            const auto unpublished = std::count_if(list.begin(), list.end(), [](const ReportCard& card) {
                return card.status != publishedReportCardStatus;
            });
            connect(publish, &QPushButton::clicked, this, [this, unpublished] {
                // The answer may arrive after this screen is gone. The QPointer turns null when
                // the widget is destroyed, so the inner lambda holds it instead of a bare this and
                // tests it before use.
                const QPointer<ReportCardListScreen> asking(this);
                ConfirmDialog::ask(
                    *this,
                    {.title = QStringLiteral("Publish All"),
                     .message = QStringLiteral("Publish %1 report %2 of this examination? The students and their "
                                               "parents will see them.")
                                    .arg(unpublished)
                                    .arg(unpublished == 1 ? QStringLiteral("card") : QStringLiteral("cards")),
                     .confirmLabel = QStringLiteral("Publish")},
                    [asking](bool confirmed) {
                        // Publishing is asked for by examination, with no list passed; the
                        // notifier decides which cards it covers.
                        if (confirmed && asking)
                            asking->container_.notifier(reportCardListProvider(asking->examId_)).publishReportCards();
                    });
            });
            header->addWidget(publish);
            column->addLayout(header);
            // The whole class on paper, as the school likes it: a file per student, or one file.
            auto* paper = new QHBoxLayout;
            paper->addStretch();
            // The flag chooses between a file for each student and a single file. Both buttons
            // work on the same cards.
            for (auto [label, name, each] : {std::tuple{"PDF per Student", "exportEachReportCard", true},
                                             std::tuple{"One PDF for All", "exportAllReportCards", false}}) {
                auto* button = new QPushButton(QString::fromLatin1(label));
                button->setObjectName(QString::fromLatin1(name));
                // The list is copied into each lambda because the builder's reference may not last
                // until the click. It is the list in the provider's order, not the sorted one used
                // for the rows.
                connect(button, &QPushButton::clicked, this, [this, list, each = each] {
                    if (each)
                        ReportCardExports::saveEachAsPdf(container_, list, *this);
                    else
                        ReportCardExports::saveAsOnePdf(container_, list, *this);
                });
                paper->addWidget(button);
            }
            column->addLayout(paper);
            // An empty notice adds no label, so the column gets no blank gap.
            if (const QString& notice = container_.notifier(reportCardListProvider(examId_)).publicationNotice();
                !notice.isEmpty())
                column->addWidget(reportCardLabel(notice, 14, false, "publicationNotice"));
            if (!names)
                column->addWidget(
                    reportCardLabel(studentNamesFailureText(names.failure()), 0, false, "studentNamesError"));
            // The sorted copy lives just as long as this loop, so nothing kept by a row may refer
            // to a card in it.
            for (const ReportCard& card : reportCardsByRank(list)) {
                auto* chip = new ErpStatusBadge(card.status, card.status == QLatin1String("Published")
                                                                 ? ErpBadgeStatus::success
                                                                 : ErpBadgeStatus::warning);
                // The label helper receives the names, or null together with a true flag when they
                // could not be read. The subtitle joins standing, grade and percentage, as in
                // "Rank 2 | Grade: A - 87.5%". The tap handler copies the id because the card does
                // not outlive the loop.
                auto* row = new ListTile({.title = recordLabelOnceRead(names ? &*names : nullptr, !names,
                                                                       card.studentId, QStringLiteral("Student")),
                                          .subtitle = reportCardStanding(card) + QStringLiteral(" | Grade: ") +
                                                      card.finalGrade + QStringLiteral(" - ") +
                                                      reportCardPercentText(card.percentage),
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

} // namespace morvik
