#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class RecordListScreen;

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
