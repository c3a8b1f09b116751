/*
 * Fills the shared register screens with the teacher register. Each constructor hands
 * teacherRegister() to its base class, as it is for the two lists and as tiles, a form plan or a
 * details plan for the others, and then sets an object name.
 */
#include "app/features/teachers/presentation/screens/teacher_screens.h"

#include "app/features/teachers/presentation/screens/teacher_register_table.h"
#include "app/core/presentation/registers/personnel_pages.h"

namespace morvik {

TeacherDashboardScreen::TeacherDashboardScreen(ProviderContainer& container, QWidget* parent)
    : RegisterDashboardScreen(container, personnelHubTiles(teacherRegister()), parent) {
    // Object names are what findChild and style sheet selectors look widgets up by; this one is
    // set only once the base has been built.
    setObjectName(QStringLiteral("teacherDashboardScreen"));
}

TeacherListScreen::TeacherListScreen(ProviderContainer& container, QWidget* parent)
    : PersonnelListScreen(container, teacherRegister(), parent) {
    setObjectName(QStringLiteral("teacherListScreen"));
}

ArchivedTeachersScreen::ArchivedTeachersScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedPersonnelScreen(container, teacherRegister(), parent) {
    setObjectName(QStringLiteral("archivedTeachersScreen"));
}

TeacherFormScreen::TeacherFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RegisterFormScreen(container, personnelFormPlan(teacherRegister()), std::move(id), parent) {
    setObjectName(QStringLiteral("teacherFormScreen"));
}

TeacherDetailsScreen::TeacherDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : RegisterDetailsScreen(container, personnelDetailsPlan(teacherRegister()), std::move(id), parent) {
    setObjectName(QStringLiteral("teacherDetailsScreen"));
}

} // namespace morvik
