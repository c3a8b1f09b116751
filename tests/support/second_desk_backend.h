#pragma once

#include "support/forwarding_backend.h"

#include <functional>
#include <memory>
#include <utility>

namespace morvik::testing {

// A backend over another where a second desk acts between the first desk's reads and its first commit:
// `secondDesk` runs once, just before that commit goes through, as another caller would at that moment.
class SecondDeskBackend final : public ForwardingBackend {
public:
    explicit SecondDeskBackend(std::shared_ptr<DocumentDatabaseBackend> inner) : ForwardingBackend(std::move(inner)) {}

    std::function<void()> secondDesk;

    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        if (std::function<void()> desk = std::exchange(secondDesk, nullptr)) desk();
        return inner_->commit(caller, writes, reads);
    }
};

} // namespace morvik::testing
