#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
template <class T> class AsyncValue;

// Every branch of every school, each with a switch that turns it on or off, and a dialog that adds a
// branch to a chosen tenant.
class SaasBranchesScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int entrySpacing = 8;
    static constexpr int dialogWidth = 400;

    explicit SaasBranchesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // "Add branch".
    void startAddBranch();

private:
    void render(const AsyncValue<std::vector<SaasBranch>>& branches);
    QWidget* buildList(const std::vector<SaasBranch>& branches);

    ConsumerScope scope_;
    ContentSlot* body_;
};

} // namespace morvik
