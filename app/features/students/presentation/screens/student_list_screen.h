#pragma once

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/students/domain/student_repository.h"

class QAbstractButton;

namespace morvik {

class StudentFiltersDrawer;

// The students of the list provider with search on Enter, the filters drawer, one page more on "Load
// more", and, for holders of `studentManage`, selection (long press, Ctrl+click, tap while selecting)
// with bulk Archive and Delete.
class StudentListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static constexpr int loadingCards = 5;

    explicit StudentListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QAbstractButton* filterButton() const { return filter_; }
    // The open drawer, or null.
    StudentFiltersDrawer* filtersDrawer() const { return drawer_; }

    void openFilters();

private:
    void closeFilters();

    QAbstractButton* filter_;
    StudentFiltersDrawer* drawer_ = nullptr;
};

// The card's line: "Adm: ", "Class: ", then the PEN, SR and NIC numbers that are there, joined by " | ".
QString studentCardLine(const Student& student);

} // namespace morvik
