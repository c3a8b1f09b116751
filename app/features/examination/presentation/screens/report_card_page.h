#pragma once

#include <QtCore/QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace morvik {

class ContentSlot;
class ProviderContainer;

// The building blocks of the report card pages of the examination area.

// The path of a card's detail page.
QString reportCardDetailLocation(const QString& reportCardId);
void pushReportCardDetail(ProviderContainer& container, const QString& reportCardId);

// "87.5%": one decimal place.
QString reportCardPercentText(double percentage);
QLabel* reportCardLabel(const QString& text, int pixelSize, bool bold, const char* name = nullptr);
// A page body: `content` in a scrolling column with the page padding.
QWidget* reportCardScrollingPage(QWidget* content);
QWidget* reportCardColumn(QVBoxLayout** column);
ContentSlot* reportCardSlotPage(QWidget& page);
QWidget* reportCardFramed(QWidget* child);

} // namespace morvik
