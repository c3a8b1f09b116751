/*
 * Turns a register's typed providers, repository calls and record conversions into the type-free
 * table of functions that the screens call. Each function takes the container or scope at call
 * time, so the table itself holds no state, only pointers to the providers and copies of the small
 * values. Reads go through the providers, query and selection changes through their notifiers, and
 * record changes through the repository as the container then gives it. The providers must
 * therefore outlive the table, while the struct passed in may be a temporary.
 */
#pragma once

#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/registers/register_records_binding.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/state/provider_container.h"

#include <memory>

// Included by the registers' tables only: it binds their typed providers to the screens' table.
namespace morvik {

// The register's repository calls the screens make besides the bulk ones.
template <class Record, class Repository> struct PersonnelRepositoryCalls {
    // Member function pointers rather than bound calls, because the repository is known only when
    // a call runs.
    RegisterRecordCalls<Record, Repository> records;
    FailureOr<void> (Repository::*restore)(const QString&);
};

// The register's providers; `Record` converts to and from `PersonnelRecord` through the two functions.
template <class Record, class RepositoryP, class QueryP, class ListP, class SelectionP> struct PersonnelProviders {
    // References, not copies: the binding takes the providers' addresses and the containers look
    // them up by these objects.
    const RepositoryP& repository;
    const QueryP& query;
    const ListP& list;
    const SelectionP& selection;
    PersonnelRecord (*toPersonnel)(const Record&);
    Record (*fromPersonnel)(const PersonnelRecord&);
    // The failure of a register without its repository.
    QString missing;
};

// `Repository` is deduced from `calls` alone, while `Record` comes from both arguments and must be
// the same type in each.
template <class Record, class Repository, class RepositoryP, class QueryP, class ListP, class SelectionP>
PersonnelRegisterData bindPersonnelRegister(const PersonnelProviders<Record, RepositoryP, QueryP, ListP, SelectionP>& p,
                                            PersonnelRepositoryCalls<Record, Repository> calls) {
    using Params = typename QueryP::ProviderKind::NotifierType::State;
    // Taken out of `p` one by one so that the lambdas below capture these by value and nothing
    // refers to `p` after the return.
    const RepositoryP* repositoryP = &p.repository;
    const QueryP* queryP = &p.query;
    const ListP* listP = &p.list;
    const SelectionP* selectionP = &p.selection;
    const auto toPersonnel = p.toPersonnel;
    const auto fromPersonnel = p.fromPersonnel;
    const QString missing = p.missing;
    // `change` on the repository as it is when it runs.
    const auto withRepository = [repositoryP, missing](auto change) {
        return [repositoryP, missing, change](ProviderContainer& container, const auto&... arguments) {
            // Held as a shared pointer for the length of the call, so the repository lives until
            // `change` has answered.
            const std::shared_ptr<Repository> repository = container.read(*repositoryP);
            using Answer = decltype(change(*repository, arguments...));
            // The early failure must have the same type as the normal answer, hence the `decltype`
            // of a call that is never made here.
            if (!repository) return Answer(ServerFailure(missing));
            return change(*repository, arguments...);
        };
    };
    const auto watching = [](const auto* provider) {
        return [provider](ConsumerScope& scope, std::function<void()> changed) {
            // The new value is dropped: a watcher learns only that something changed and reads the
            // state again through the table.
            scope.watch(*provider, [changed](const auto&) { changed(); });
        };
    };
    // Capturing `withRepository` by reference is enough, since `bulk` is used only within this
    // function and what it returns holds its own copies.
    const auto bulk = [&withRepository](FailureOr<void> (Repository::*operation)(const QStringList&)) {
        return withRepository(
            [operation](Repository& repository, const QStringList& ids) { return (repository.*operation)(ids); });
    };

    PersonnelRegisterData data;
    // Converts the complete list on every call, so a caller that needs it repeatedly should keep
    // the result.
    data.list = [listP, toPersonnel](ProviderContainer& container) {
        return container.read(*listP).whenData([toPersonnel](const std::vector<Record>& records) {
            std::vector<PersonnelRecord> shown;
            shown.reserve(records.size());
            for (const Record& record : records)
                shown.push_back(toPersonnel(record));
            return shown;
        });
    };
    data.watchList = watching(listP);
    data.query = [queryP](ProviderContainer& container) {
        const Params params = container.read(*queryP);
        return PersonnelQuery{.searchQuery = params.searchQuery, .archived = params.archived, .limit = params.limit};
    };
    data.setQuery = [queryP](ProviderContainer& container, const PersonnelQuery& query) {
        // Starts from a fresh value instead of the current one, so fields outside the screens'
        // query are reset, not kept.
        Params params;
        params.searchQuery = query.searchQuery;
        params.archived = query.archived;
        params.limit = query.limit;
        container.notifier(*queryP).setParams(std::move(params));
    };
    data.selection = [selectionP](ProviderContainer& container) { return container.read(*selectionP); };
    data.watchSelection = watching(selectionP);
    data.toggle = [selectionP](ProviderContainer& container, const QString& id) {
        container.notifier(*selectionP).toggle(id);
    };
    data.clearSelection = [selectionP](ProviderContainer& container) { container.notifier(*selectionP).clear(); };
    data.records =
        bindRegisterRecords<PersonnelRecord>(*repositoryP, *listP, calls.records, missing, toPersonnel, fromPersonnel);
    // `calls` is copied into the lambda because the parameter ends with this function.
    data.restore =
        withRepository([calls](Repository& repository, const QString& id) { return (repository.*calls.restore)(id); });
    data.bulkArchive = bulk(&Repository::bulkArchive);
    data.bulkRestore = bulk(&Repository::bulkRestore);
    data.bulkDelete = bulk(&Repository::bulkDelete);
    data.signedInUser = [](ProviderContainer& container) { return container.read(signedInUserProvider); };
    return data;
}

} // namespace morvik
