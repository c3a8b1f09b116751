#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <functional>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// How a register's details and form pages reach its records, each call through the container the page
// was given. A register without its repository (no document database) answers with a failure.
template <class Record> struct RegisterRecords {
    // False while the register has no repository.
    std::function<bool(ProviderContainer&)> available;
    // Calls back whenever the register's repository is built again.
    std::function<void(ConsumerScope&, std::function<void()>)> watchRepository;
    std::function<FailureOr<Record>(ProviderContainer&, const QString&)> byId;
    // Creates the record (`create`) or updates the one with its id.
    std::function<FailureOr<void>(ProviderContainer&, const Record&, bool create)> save;
    std::function<void(ProviderContainer&)> invalidateList;
};

} // namespace morvik
