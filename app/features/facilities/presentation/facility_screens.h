#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class RecordListScreen;

// The heading "Manage Facilities" over the tiles of the three lists.
class FacilitiesDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FacilitiesDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The school's transport routes in the simple form, as cards without action.
class TransportListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TransportListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

// The school's hostel rooms, as cards without action.
class HostelListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HostelListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

// The school's visitor log: a visitor inside ends with an exit button that changes nothing yet, one who
// left with a green check mark.
class VisitorListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

} // namespace morvik
