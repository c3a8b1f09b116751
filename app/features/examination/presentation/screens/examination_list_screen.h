#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;
class QPushButton;

namespace morvik {

class ContentSlot;
class ListRefresh;
class MorvikTextField;
struct Examination;

// The school's examinations, narrowed at once by a search of their names, each with its term, its class
// by name, its start date and status, edit and delete and, for those who manage examinations, the ways to its report
// cards and analytics. The list loads again by the refresh gesture, the Refresh button or F5.
class ExaminationListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ExaminationListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    // "Add Exam", shown to those who manage examinations; else null.
    QPushButton* addButton() const { return addButton_; }
    ListRefresh* refresh() const { return refresh_; }
    // The cards shown now, in order.
    std::vector<QWidget*> cards() const;
    // A card's button by its object name ("editExam", "deleteExam", "reportCards", "analytics"), or null.
    static QAbstractButton* buttonOf(QWidget& card, const QString& name);

private:
    void render();
    QWidget* buildCards(const std::vector<Examination>& examinations);
    void remove(const QString& id);

    ConsumerScope scope_;
    MorvikTextField* search_;
    ListRefresh* refresh_;
    ContentSlot* slot_;
    QPushButton* addButton_ = nullptr;
    bool manager_ = false;
};

} // namespace morvik
