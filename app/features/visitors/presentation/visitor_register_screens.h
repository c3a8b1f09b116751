#pragma once

#include "app/features/visitors/domain/visitor_records.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterEntryDialog;
class RegisterListScreen;

// The three gate registers, one list layout each: a search field that keeps the cards holding the typed
// text (in the card's texts or the record's times), an add button that opens the register's entry form
// (a new record stamped with the clock's "now", its id the milliseconds of that time), and one card per
// record whose trailing button marks the exit or the return: it sets the record's time and status once,
// and a record already marked says so and stays as it is.
class VisitorRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // "New Visitor": name, mobile (ten digits), purpose and the person to meet required.
    RegisterEntryDialog* openEntryForm();
    // Sets the exit time and the status "Exited".
    void markExit(const VisitorEntry& entry);

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

class GatePassScreen final : public QWidget {
    Q_OBJECT

public:
    explicit GatePassScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // "Issue Gate Pass": the student picked from the school's active students (the pass takes their class
    // and section names from the school's structure, "-" where not known), every field required.
    RegisterEntryDialog* openEntryForm();
    // Sets the return time and the status "Returned".
    void markReturn(const GatePass& pass);

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

class StaffExitScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StaffExitScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // "Log Staff Exit": the staff member picked from the school's staff (the department is their role).
    RegisterEntryDialog* openEntryForm();
    void markReturn(const StaffExit& exit);

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

} // namespace morvik
