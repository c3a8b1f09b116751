#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class RecordListScreen;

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

} // namespace morvik
