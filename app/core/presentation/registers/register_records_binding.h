#pragma once

#include "app/core/presentation/registers/register_records.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/state/provider_container.h"

#include <memory>

// Included by the registers' descriptions only: it binds a register's typed providers to its pages.
namespace morvik {

// The repository calls a register's details and form pages make.
template <class Record, class Repository> struct RegisterRecordCalls {
    FailureOr<Record> (Repository::*byId)(const QString&);
    FailureOr<Record> (Repository::*create)(const Record&);
    FailureOr<Record> (Repository::*update)(const Record&);
};

// The records of the register behind `repositoryP` (whose list is `listP`), read as `Shown` through
// `shown` and written back through `stored`; `missing` is the failure while there is no repository.
template <class Shown, class Record, class Repository, class RepositoryP, class ListP>
RegisterRecords<Shown> bindRegisterRecords(const RepositoryP& repositoryP, const ListP& listP,
                                           RegisterRecordCalls<Record, Repository> calls, QString missing,
                                           Shown (*shown)(const Record&), Record (*stored)(const Shown&)) {
    const RepositoryP* repository = &repositoryP;
    const ListP* list = &listP;
    RegisterRecords<Shown> records;
    records.available = [repository](ProviderContainer& container) { return container.read(*repository) != nullptr; };
    records.watchRepository = [repository](ConsumerScope& scope, std::function<void()> changed) {
        scope.watch(*repository, [changed](const auto&) { changed(); });
    };
    records.byId = [repository, calls, missing, shown](ProviderContainer& container,
                                                       const QString& id) -> FailureOr<Shown> {
        const std::shared_ptr<Repository> found = container.read(*repository);
        if (!found) return ServerFailure(missing);
        const FailureOr<Record> record = ((*found).*calls.byId)(id);
        if (!record) return record.failure();
        return shown(*record);
    };
    records.save = [repository, calls, missing, stored](ProviderContainer& container, const Shown& record,
                                                        bool create) -> FailureOr<void> {
        const std::shared_ptr<Repository> found = container.read(*repository);
        if (!found) return ServerFailure(missing);
        const Record typed = stored(record);
        const FailureOr<Record> saved = create ? ((*found).*calls.create)(typed) : ((*found).*calls.update)(typed);
        if (!saved) return saved.failure();
        return {};
    };
    records.invalidateList = [list](ProviderContainer& container) { container.invalidate(*list); };
    return records;
}

// The same for a register whose pages show its own record.
template <class Record, class Repository, class RepositoryP, class ListP>
RegisterRecords<Record> bindRegisterRecords(const RepositoryP& repositoryP, const ListP& listP,
                                            RegisterRecordCalls<Record, Repository> calls, QString missing) {
    return bindRegisterRecords<Record, Record, Repository>(
        repositoryP, listP, calls, std::move(missing), +[](const Record& record) { return record; },
        +[](const Record& record) { return record; });
}

} // namespace morvik
