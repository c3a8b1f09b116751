#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace morvik {

class ContentSlot;
class ProviderContainer;
struct ReportCard;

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

// The cards' students by student id: for several cards the students of each class and section of the
// cards, then one by one those not among them (a lone card, a class the reader may not list, a student
// archived since). Fails with the first student read that fails.
FailureOr<QHash<QString, Student>> reportCardStudents(ProviderContainer& container,
                                                      const std::vector<ReportCard>& cards);
// The full names of those students by student id.
FailureOr<QHash<QString, QString>> reportCardStudentNames(ProviderContainer& container,
                                                          const std::vector<ReportCard>& cards);
// The name of the school of a card.
FailureOr<QString> reportCardSchoolName(ProviderContainer& container, const QString& schoolId);

} // namespace morvik
