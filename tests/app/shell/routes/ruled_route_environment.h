#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/app_router_provider.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <memory>

namespace morvik::testing {

// The application's container with the real route table and its gate, for a signed-in user whose
// documents are under the application's access rules, with the pages shown in a window.
class RuledRouteEnvironment : public RuledSignedInContainer {
public:
    explicit RuledRouteEnvironment(const AppUser& user) : RuledSignedInContainer(user) {}
    ~RuledRouteEnvironment() { stack_.reset(); }

    // Starts the program once the test has laid out its documents, with the test's own overrides after
    // the application's.
    void startProgram(std::vector<ProviderOverride> extra = {}) {
        std::vector<ProviderOverride> overrides = shellProviderOverrides();
        overrides.push_back(tenantContextSourcesProvider.overrideWith([this](Ref&) {
            return TenantContextSources{[this] { return sharedDocuments(); }, [] { return true; },
                                        [] { return std::optional<LocalAuthSession>(); }};
        }));
        overrides.push_back(clockProvider.overrideWith([this](Ref&) -> const Clock* { return &clock(); }));
        for (ProviderOverride& override : extra)
            overrides.push_back(std::move(override));
        start(std::move(overrides));
        stack_ = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        stack_->resize(1200, 800);
        stack_->show();
        drainEvents();
    }

    AppRouter& router() { return *container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    QWidget* currentPage() const { return stack_->currentPage(); }
    // The screen of the current page (inside the dashboard frame), or null.
    template <class Screen> Screen* screen() const {
        QWidget* page = currentPage();
        if (!page) return nullptr;
        if (auto* itself = qobject_cast<Screen*>(page)) return itself;
        return page->findChild<Screen*>();
    }

private:
    std::unique_ptr<RouterPageStack> stack_;
};

} // namespace morvik::testing
