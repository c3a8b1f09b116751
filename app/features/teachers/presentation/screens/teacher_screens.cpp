#include "app/features/teachers/presentation/screens/teacher_screens.h"

#include "app/features/teachers/presentation/screens/teacher_register_table.h"

namespace morvik {

TeacherDashboardScreen::TeacherDashboardScreen(ProviderContainer& container, QWidget* parent)
    : EmployeeDashboardScreen(container, teacherRegister(), parent) {
    setObjectName(QStringLiteral("teacherDashboardScreen"));
}

TeacherListScreen::TeacherListScreen(ProviderContainer& container, QWidget* parent)
    : EmployeeListScreen(container, teacherRegister(), parent) {
    setObjectName(QStringLiteral("teacherListScreen"));
}

ArchivedTeachersScreen::ArchivedTeachersScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedEmployeesScreen(container, teacherRegister(), parent) {
    setObjectName(QStringLiteral("archivedTeachersScreen"));
}

TeacherFormScreen::TeacherFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : EmployeeFormScreen(container, teacherRegister(), std::move(id), parent) {
    setObjectName(QStringLiteral("teacherFormScreen"));
}

TeacherDetailsScreen::TeacherDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : EmployeeDetailsScreen(container, teacherRegister(), std::move(id), parent) {
    setObjectName(QStringLiteral("teacherDetailsScreen"));
}

} // namespace morvik
