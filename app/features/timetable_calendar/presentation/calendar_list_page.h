#pragma once

#include "app/core/presentation/widgets/content_slot.h"

#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <vector>

namespace morvik {

class ProviderContainer;
class ScreenScaffold;
class TimetableNames;
struct TimetablePeriod;

// The list pages of the timetable and calendar area: one slot in a scrolling page, filled with rows.

std::function<void()> calendarGoingTo(ProviderContainer& container, const QString& path);

// A scrolling page whose body is one slot.
ContentSlot* calendarSlotPage(QWidget& screen, ScreenScaffold** scaffoldOut = nullptr);

inline const QString noPeriodsText = QStringLiteral("No periods scheduled.");

// A period titled by its subject's name and its day, over `subtitle`.
QWidget* timetablePeriodRow(const QString& subtitle, const TimetablePeriod& period, const TimetableNames& names);

// The list's rows, the empty text, or "Error: " with the failure's text.
template <class T, class Row>
void showCalendarList(ContentSlot& slot, const AsyncValue<std::vector<T>>& value, const QString& emptyText, Row row) {
    value.when([&slot] { slot.setContent(centredBusyIndicator()); },
               [&slot](const Failure& failure) {
                   slot.setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
               },
               [&slot, &emptyText, &row](const std::vector<T>& list) {
                   if (list.empty()) {
                       slot.setContent(centredMessage(emptyText));
                       return;
                   }
                   auto* rows = new QWidget;
                   auto* column = new QVBoxLayout(rows);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(8);
                   for (const T& item : list)
                       column->addWidget(row(item));
                   column->addStretch();
                   slot.setContent(rows);
               });
}

} // namespace morvik
