#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
struct PersonnelRegister;

// The entry page of a register: its active list, new-record form and archived list as three tiles in a
// row that wraps. Every tile shows to whoever may open the page; the router decides who may follow it.
class RegisterDashboardScreen : public QWidget {
    Q_OBJECT

protected:
    RegisterDashboardScreen(ProviderContainer& container, const PersonnelRegister& table, QWidget* parent);
};

} // namespace morvik
