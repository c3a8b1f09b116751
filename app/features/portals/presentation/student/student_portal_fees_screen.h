#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The student's fee ledger page; "User not authenticated." with nobody signed in.
class StudentPortalFeesScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentPortalFeesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }

private:
    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* body_;
};

} // namespace morvik
