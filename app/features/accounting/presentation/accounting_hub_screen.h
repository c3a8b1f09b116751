#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QToolButton;

namespace morvik {

class ContentSlot;

// The front page of the general ledger: the financial snapshot of the school in effect, the tiles of
// the ledger's screens and the note on what posts to it.
class AccountingHubScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AccountingHubScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Discards every ledger value, so the screens showing them load afresh.
    void refresh();

private:
    void renderSnapshot();

    ConsumerScope scope_;
    ContentSlot* snapshot_;
};

} // namespace morvik
