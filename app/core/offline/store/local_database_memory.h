#pragma once

#include "app/core/offline/store/local_database_base.h"

namespace morvik {

// The memory-only store: nothing is loaded and nothing is written (tests, and the desktop services
// while the offline stack is not ready).
class LocalDatabaseMemory final : public LocalDatabaseBase {
    Q_OBJECT

public:
    explicit LocalDatabaseMemory(const Clock& clock = Clock::system()) : LocalDatabaseBase(clock) {}

protected:
    std::function<std::unique_ptr<LocalStoreContent>()> contentReader() const override {
        return [] { return std::make_unique<LocalStoreContent>(); };
    }
    FailureOr<TableWrite> prepareTableWrite(LocalEntityType) override { return TableWrite(); }
};

} // namespace morvik
