#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

struct Failure;
class HybridConnectivityService;
class ProviderContainer;

// What a form tells after its save went through while the desk is offline: the change waits on this
// desk for the server. Nothing while online or before the offline stack is ready.
std::optional<QString> savedOnDeskNotice(ProviderContainer& container);

// The message of a failed save. One that could not reach the server marks the desk offline and says
// that nothing was saved (the form keeps what was typed); any other failure gives its own message.
QString saveFailureMessage(ProviderContainer& container, const Failure& failure);
// The same over the connectivity it marks (none before the offline stack is ready).
QString saveFailureMessage(const Failure& failure, HybridConnectivityService* connectivity);

} // namespace morvik
