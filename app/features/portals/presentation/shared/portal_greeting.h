#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

class ProviderContainer;

// The name a portal's own record gives the signed-in person (the record whose id is the account's uid),
// or none when there is no such record or it cannot be read.
using PortalRecordName = std::function<std::optional<QString>(ProviderContainer& container, const QString& uid)>;

// A portal home's greeting for the signed-in person: "Welcome, <name>" with the name of the person's own
// record, else the account's first and last names; `fallback` whole when neither names anyone (or nobody
// is signed in).
QString portalGreeting(ProviderContainer& container, const PortalRecordName& recordName, const QString& fallback);

} // namespace morvik
