#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The three office registers, one list layout each: a search field that filters nothing, an add button that
// saves nothing yet, and one card per record with its trailing element.
class ComplaintRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

class ServiceRequestsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ServiceRequestsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

class SuggestionBoxScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SuggestionBoxScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
