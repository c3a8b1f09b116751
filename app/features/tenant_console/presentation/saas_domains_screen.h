#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
template <class T> class AsyncValue;

// Every web domain of every school, platform subdomains and custom names, and a dialog that adds one to a
// chosen tenant. This installation cannot check a domain's DNS record nor issue certificates: domains
// stay pending (unverified), and the screen says so rather than marking anything verified.
class SaasDomainsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int entrySpacing = 8;
    static constexpr int dialogWidth = 420;
    static inline const QString verificationNotice =
        QStringLiteral("Domain verification and SSL certificates are not available in this installation: "
                       "every domain stays pending (unverified) and no certificate is issued.");
    static inline const QString verifyEntry = QStringLiteral("Run verification (not available)");
    static inline const QString sslEntry = QStringLiteral("Activate SSL (not available)");

    explicit SaasDomainsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // "Add domain".
    void startAddDomain();

private:
    void render(const AsyncValue<std::vector<SaasDomain>>& domains);
    QWidget* buildList(const std::vector<SaasDomain>& domains);

    ConsumerScope scope_;
    ContentSlot* body_;
};

} // namespace morvik
