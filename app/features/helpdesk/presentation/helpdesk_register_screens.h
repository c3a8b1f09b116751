#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class RecordListScreen;

// The three office registers, one list layout each: a search field that filters nothing, an add button that
// saves nothing yet, and one card per record with its trailing element.
class ComplaintRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

class ServiceRequestsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ServiceRequestsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

class SuggestionBoxScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SuggestionBoxScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

} // namespace morvik
