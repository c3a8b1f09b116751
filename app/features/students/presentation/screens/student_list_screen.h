#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student_repository.h"

#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace morvik {

class ContentSlot;
class ListRefresh;
class ListTile;
class MorvikTextField;
class SelectionBar;
class StudentFiltersDrawer;
struct StudentConfirmOptions;

// The students of the list provider with search on Enter, the filters drawer, and, for holders of
// `studentManage`, selection (long press, Ctrl+click, tap while selecting) with bulk Archive and Delete.
class StudentListScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int loadingCards = 5;

    explicit StudentListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    QAbstractButton* filterButton() const { return filter_; }
    // The open drawer, or null.
    StudentFiltersDrawer* filtersDrawer() const { return drawer_; }
    // The bar while students are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    ListRefresh* refresh() const { return refresh_; }
    // The students' cards shown now, in order (none while loading, after a failure or for an empty list).
    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* editButtonOf(ListTile& card);

    void openFilters();

private:
    void showState();
    QWidget* cardOf(const Student& student, const QStringList& selected);
    void closeFilters();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* bar_;
    MorvikTextField* search_;
    QAbstractButton* filter_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
    QHBoxLayout* body_;
    StudentFiltersDrawer* drawer_ = nullptr;
    std::vector<ListTile*> cards_;
};

// The card's line: "Adm: ", "Class: ", then the PEN, SR and NIC numbers that are there, joined by " | ".
QString studentCardLine(const Student& student);

} // namespace morvik
