#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The three gate registers, one list layout each: a search field that filters nothing, an add button that
// saves nothing yet, and one card per record with its trailing element.
class VisitorRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

class GatePassScreen final : public QWidget {
    Q_OBJECT

public:
    explicit GatePassScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

class StaffExitScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StaffExitScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
