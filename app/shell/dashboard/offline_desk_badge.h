#pragma once

#include "morvik/platform/subscription.h"

#include <QtWidgets/QLabel>

namespace morvik {

class ProviderContainer;

// "Offline" in the frame while the desk cannot reach the cloud (no network, or the server does not
// answer); hidden while online and before the offline stack is ready.
class OfflineDeskBadge final : public QLabel {
    Q_OBJECT

public:
    explicit OfflineDeskBadge(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showOnline(bool online);

    Subscription online_;
};

} // namespace morvik
