#pragma once

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/students/domain/student_repository.h"

class QAbstractButton;

namespace morvik {

class StudentFiltersDrawer;

// The students of the list provider with search on Enter, the filters drawer, one page more on "Load
// more", and, for holders of `studentManage`, an Archive button on each card (after a confirmation) and
// selection (long press, Ctrl+click, tap while selecting) with bulk Archive and Delete. A card shows the
// student's photo (the person icon without one) and names the class and section.
class StudentListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static constexpr int loadingCards = 5;
    static constexpr int photoRadius = 20;
    static constexpr int photoIcon = 28;

    explicit StudentListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QAbstractButton* filterButton() const { return filter_; }
    // The open drawer, or null.
    StudentFiltersDrawer* filtersDrawer() const { return drawer_; }

    void openFilters();

private:
    void showStudents();
    void closeFilters();

    QAbstractButton* filter_;
    StudentFiltersDrawer* drawer_ = nullptr;
};

// The card's line: "Adm: ", "Class: " and `placement` (the class and section by name), then the PEN, SR
// and NIC numbers that are there, joined by " | ".
QString studentCardLine(const Student& student, const QString& placement);

} // namespace morvik
