#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

class LocalDatabase;

// The desk's copy of the last answer to whose records a user reads as their own people (a parent's
// linked students), kept in the `syncMeta` table ("kind" "own_people"), so that the desk knows them while
// the cloud cannot be reached.
FailureOr<void> rememberOwnPeople(LocalDatabase& local, const QString& uid, const QStringList& people);

// The copy kept for the user; none when the desk has never read it.
std::optional<QStringList> rememberedOwnPeople(const LocalDatabase& local, const QString& uid);

} // namespace morvik
