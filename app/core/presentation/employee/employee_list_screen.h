#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;

namespace morvik {

class ArchivedList;
class ContentSlot;
class ListRefresh;
class ListTile;
class MorvikTextField;
class SelectionBar;
struct EmployeeRecord;
struct EmployeeRegister;

// A register's active records: search on Enter (the text as typed), the refresh gesture, Refresh and F5,
// rows that open the details or, while records are chosen, toggle their choice. A long press (or
// Ctrl+click) chooses; holders of the manage permission archive the chosen records from the bar.
class EmployeeListScreen : public QWidget {
    Q_OBJECT

public:
    MorvikTextField* searchField() const { return search_; }
    // The bar while records are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    ListRefresh* refresh() const { return refresh_; }
    // The rows shown now, in order (none while loading, after a failure or for an empty list).
    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* editButtonOf(ListTile& card);

protected:
    EmployeeListScreen(ProviderContainer& container, const EmployeeRegister& table, QWidget* parent);

private:
    void showState();
    QWidget* cardOf(const EmployeeRecord& record, const QStringList& selected);

    ProviderContainer& container_;
    const EmployeeRegister& table_;
    ConsumerScope scope_;
    ContentSlot* bar_;
    MorvikTextField* search_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
    std::vector<ListTile*> cards_;
};

// A register's archived records: restore one at once by its button, or choose several (long press,
// Ctrl+click, tap while choosing) to restore or delete them after a confirmation. No search, no refresh.
class ArchivedEmployeesScreen : public QWidget {
    Q_OBJECT

public:
    // The bar while records are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    // The rows, or null while loading, after a failure or for an empty list.
    ArchivedList* list() const;

protected:
    ArchivedEmployeesScreen(ProviderContainer& container, const EmployeeRegister& table, QWidget* parent);

private:
    void showState();

    ProviderContainer& container_;
    const EmployeeRegister& table_;
    ConsumerScope scope_;
    ContentSlot* bar_;
    ContentSlot* slot_;
};

} // namespace morvik
