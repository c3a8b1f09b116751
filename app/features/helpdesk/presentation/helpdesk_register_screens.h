#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterEntryDialog;
class RegisterListScreen;

// The three office registers, one list layout each: a search field that keeps the cards holding the typed
// text (in the card's texts or the record's date), an add button that opens the register's entry form (a
// new record stamped with the clock's "now", its id the milliseconds of that time, a complaint numbered
// "CMP-" and those digits), and one card per record with its trailing element.
class ComplaintRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // Every field required.
    RegisterEntryDialog* openEntryForm();

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

class ServiceRequestsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ServiceRequestsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // Every field required.
    RegisterEntryDialog* openEntryForm();

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

class SuggestionBoxScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SuggestionBoxScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    // Every field required.
    RegisterEntryDialog* openEntryForm();

private:
    ProviderContainer& container_;
    RegisterListScreen* list_;
};

} // namespace morvik
