#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class RecordListScreen;

// The three gate registers, one list layout each: a search field that filters nothing, an add button that
// saves nothing yet, and one card per record with its trailing element.
class VisitorRegisterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorRegisterScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

class GatePassScreen final : public QWidget {
    Q_OBJECT

public:
    explicit GatePassScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

class StaffExitScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StaffExitScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

} // namespace morvik
