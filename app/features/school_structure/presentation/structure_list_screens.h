#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"

#include <QtCore/QDateTime>

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace morvik {

class ContentSlot;
class ListRefresh;
class MorvikTextField;

// One record as its list shows it.
struct StructureCard {
    QString id;
    QString title;
    QString subtitle;
    QString editRoute;
};

// What makes one list of the family different from the others.
struct StructureListContent {
    QString searchHint;
    QString emptyText;
    QString dialogTitle;
    // Replaces the register's query with one that searches for the text.
    std::function<void(const QString&)> search;
    // Invalidates the register's list provider.
    std::function<void()> reload;
    std::function<FailureOr<void>(const QString& id)> remove;
};

// The family of the five structure lists: a search field run on Enter, the list provider's state (busy,
// "Error: " and the failure, the empty text, or one card per record with edit and delete), and refresh by
// the gesture, the Refresh button or F5.
class StructureListScreen : public QWidget {
    Q_OBJECT

public:
    MorvikTextField* searchField() const { return search_; }
    ContentSlot* contentSlot() const { return slot_; }
    ListRefresh* refresh() const { return refresh_; }
    // The cards shown now, in order (none while loading, after a failure or for an empty list).
    std::vector<QWidget*> cards() const;
    static QAbstractButton* editButtonOf(QWidget& card);
    static QAbstractButton* deleteButtonOf(QWidget& card);

protected:
    StructureListScreen(ProviderContainer& container, StructureListContent content, QWidget* parent);

    // Shows a state of the list; `cards` makes the cards of the loaded records.
    template <class Record> void bind(const auto& listProvider, StructureCard (*card)(const Record&));

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    QWidget* cardsOf(const std::vector<StructureCard>& cards);
    void confirmDelete(const QString& id);

    StructureListContent content_;
    MorvikTextField* search_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
};

class SchoolListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SchoolListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AcademicYearListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit AcademicYearListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ClassListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit ClassListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class SectionListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SectionListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class SubjectListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SubjectListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// A date as the structure screens write it: year-month-day of its local date.
QString structureDateText(const QDateTime& value);

} // namespace morvik
