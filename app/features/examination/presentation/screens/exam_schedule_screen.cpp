/*
 * Shows the schedule of one examination as a column of cards in a single slot. The constructor
 * watches the schedule provider keyed by the examination id and draws once at the end; each change
 * reported later runs render() again, which reads the provider afresh and hands its state to
 * showAsyncContent. The cards are built anew on each drawing, so nothing of an earlier schedule is
 * carried over.
 */
#include "app/features/examination/presentation/screens/exam_schedule_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/examination/presentation/examination_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

ExamScheduleScreen::ExamScheduleScreen(ProviderContainer& container, QString examId, QWidget* parent)
    : QWidget(parent), scope_(container), examId_(std::move(examId)), slot_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(slot_, 1);
    // The key is built from the member, since the parameter was moved from above. render() must
    // read with the same key, or it would show another entry than the one watched.
    scope_.watch(examScheduleListProvider(examId_), [this](const auto&) { render(); });
    render();
}

void ExamScheduleScreen::render() {
    const AsyncValue<std::vector<ExamSchedule>> entries = scope_.container().read(examScheduleListProvider(examId_));
    showAsyncContent(
        *slot_, entries,
        [](const std::vector<ExamSchedule>& schedule) -> QWidget* {
            if (schedule.empty()) return centredMessage(QStringLiteral("No schedule found."));
            auto* cards = new QWidget;
            auto* list = new QVBoxLayout(cards);
            list->setContentsMargins(0, 0, 0, 0);
            list->setSpacing(8);
            for (const ExamSchedule& entry : schedule) {
                auto* tile = new ListTile(
                    {.title = QStringLiteral("Subject: ") + entry.subject,
                     .subtitle = QStringLiteral("Date: ") + entry.date.date().toString(Qt::ISODate) +
                                 QStringLiteral("\nTime: ") + entry.startTime + QStringLiteral(" - ") + entry.endTime});
                tile->setObjectName(QStringLiteral("scheduleEntry"));
                list->addWidget(tile);
            }
            // Takes up the height left over, so a short schedule stays at the top.
            list->addStretch();
            return cards;
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
