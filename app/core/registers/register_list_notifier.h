#pragma once

#include "app/core/errors/failure.h"
#include "app/core/errors/failure_or.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

// The list holder of one register read straight from the document database: loading until the
// repository's list arrives, then the list or its failure. A save sets it loading, then writes and reads
// the register again, ending with the list or the failure of either step.
template <class Repository, class Record>
class RegisterListNotifier : public Notifier<AsyncValue<std::vector<Record>>> {
public:
    using List = std::vector<Record>;

protected:
    using Load = FailureOr<List> (Repository::*)();

    RegisterListNotifier(const Provider<std::shared_ptr<Repository>>& repository, Load load)
        : repository_(repository), load_(load) {}

    AsyncValue<List> build(Ref& ref) override {
        const std::shared_ptr<Repository> repository = ref.watch(repository_);
        if (!repository) return AsyncValue<List>::error(documentDatabaseUnavailable());
        return AsyncValue<List>::fromResult(((*repository).*load_)());
    }

    // `save(repository)` writes the record; the repository is read once more, not watched.
    template <class Save> FailureOr<void> saveThenReload(Save save) {
        const std::shared_ptr<Repository> repository = this->ref().read(repository_);
        if (!repository) return documentDatabaseUnavailable();
        this->setState(this->state().asLoading());
        if (FailureOr<void> saved = save(*repository); !saved) {
            this->setState(this->state().withResult(FailureOr<List>(saved.failure())));
            return saved;
        }
        this->setState(this->state().withResult(((*repository).*load_)()));
        return {};
    }

private:
    const Provider<std::shared_ptr<Repository>>& repository_;
    Load load_;
};

} // namespace morvik
