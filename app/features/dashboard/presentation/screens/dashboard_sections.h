#pragma once

#include <QtCore/QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace morvik {

class ProviderContainer;

// The column of an administrator's dashboard: a scrolling page whose content is at most `maxWidth` wide.
QVBoxLayout* dashboardPageColumn(QWidget& screen, int maxWidth);
// Goes to `path` in place of the current location.
std::function<void()> dashboardGoTo(ProviderContainer& container, const QString& path);

} // namespace morvik
