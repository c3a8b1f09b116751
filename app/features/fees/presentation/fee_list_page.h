#pragma once

#include <QtCore/QString>

#include <any>
#include <functional>
#include <vector>

class QWidget;

namespace morvik {

class ContentSlot;
class ProviderContainer;
class ScreenScaffold;

// The building blocks of the fee list pages.

std::function<void()> feeGoingTo(ProviderContainer& container, const QString& path);
void feePush(ProviderContainer& container, const QString& location, std::any extra = {});

// A scrolling page whose body is one slot.
ContentSlot* feeSlotPage(QWidget& screen, ScreenScaffold** scaffoldOut = nullptr);
// The rows one under the other, `spacing` apart, the rest of the height left empty.
QWidget* feeRowColumn(const std::vector<QWidget*>& rows, int spacing = 8);

} // namespace morvik
