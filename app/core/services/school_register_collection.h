#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/register_access.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// The document steps a school's register repeats over its collection: the school's list by archived
// flag, a record by id, and the writes, each write checked against the register's manage permission
// first. The school is the one in effect at each call (empty text without one), so a list without a
// school holds only the records stored with an empty school. The tenant access rules keep another
// school's documents from the caller.
class SchoolRegisterCollection {
public:
    SchoolRegisterCollection(DocumentDatabase database, QString collection, RegisterAccessSources access,
                             AppPermission manage);

    std::optional<AppUser> currentUser() const;
    // The school in effect, or empty text.
    QString school() const;

    // The school's documents whose `archived` equals the flag, in the database's order.
    FailureOr<QuerySnapshot> list(bool archived) const;
    // The document, or none when there is none.
    FailureOr<std::optional<DocumentSnapshot>> read(const QString& id) const;

    // The manage permission of the signed-in user.
    FailureOr<void> mayChange() const;
    // Adds the data with the school and server times of creation and change; the new document's id.
    FailureOr<QString> create(DocumentMap data) const;
    // Updates the document with the data and the server time of change (other stored fields stay).
    FailureOr<void> update(const QString& id, DocumentMap data) const;
    FailureOr<void> setArchived(const QString& id, bool archived) const;
    FailureOr<void> remove(const QString& id) const;

    enum class BulkWrite { archive, restore, remove };
    // One batch over all the ids, committed once: all are written or none. An empty list succeeds.
    // The database refuses a batch of more than `maxWritesPerCommit` writes whole.
    FailureOr<void> bulk(const QStringList& ids, BulkWrite kind) const;

private:
    CollectionReference documents() const;

    DocumentDatabase database_;
    QString collection_;
    RegisterAccessSources access_;
    AppPermission manage_;
};

} // namespace morvik
