/*
 * Answers parent register calls by running a real ParentRepositoryImpl over a document database,
 * each wrapped in a lambda that the inherited switch receives with the call's name and arguments.
 * Reads and writes take separate paths, answerRead and answerWrite. Seeding goes straight to the
 * database and so passes through neither.
 */
#include "support/parent_register_fake.h"

#include "app/features/parents/data/parent_dto.h"
#include "app/core/session/core_collections.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik::testing {

ParentRegisterFake::ParentRegisterFake(std::optional<AppUser> user)
    : ParentRegisterFake(DocumentDatabase(std::make_shared<MemoryDocumentDatabase>()), std::move(user)) {}

// register_ is built from the two members before it, so it must stay declared after them.
ParentRegisterFake::ParentRegisterFake(DocumentDatabase documents, std::optional<AppUser> user)
    : documents_(std::move(documents)), access_(std::move(user)), register_(documents_, access_.sources()) {}

// A failed store fails the test through ASSERT_TRUE, which only leaves this function; the caller
// carries on.
void ParentRegisterFake::seed(const Parent& parent) {
    ASSERT_TRUE(documents_.collection(collections::parents).doc(parent.id).set(parentToDocument(parent)));
}

FailureOr<std::vector<Parent>> ParentRegisterFake::getParents(const ParentQueryParams& params) {
    // Kept before the switch is consulted, so a question that is made to fail is recorded too. The
    // argument list below stays empty, which leaves `asked` as the place to check the parameters.
    asked.push_back(params);
    return answerRead(QStringLiteral("getParents"), {}, [&] { return register_.getParents(params); });
}

FailureOr<Parent> ParentRegisterFake::getParentById(const QString& id) {
    return answerRead(QStringLiteral("getParentById"), {id}, [&] { return register_.getParentById(id); });
}

FailureOr<Parent> ParentRegisterFake::createParent(const Parent& parent) {
    return answerWrite(QStringLiteral("createParent"), {parent.id}, [&] { return register_.createParent(parent); });
}

FailureOr<Parent> ParentRegisterFake::updateParent(const Parent& parent) {
    return answerWrite(QStringLiteral("updateParent"), {parent.id}, [&] { return register_.updateParent(parent); });
}

FailureOr<void> ParentRegisterFake::restoreParent(const QString& id) {
    return answerWrite(QStringLiteral("restoreParent"), {id}, [&] { return register_.restoreParent(id); });
}

// The ids themselves are the arguments: three ids give three arguments, an empty list none.
FailureOr<void> ParentRegisterFake::bulkArchive(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkArchive"), ids, [&] { return register_.bulkArchive(ids); });
}

FailureOr<void> ParentRegisterFake::bulkRestore(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkRestore"), ids, [&] { return register_.bulkRestore(ids); });
}

FailureOr<void> ParentRegisterFake::bulkDelete(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkDelete"), ids, [&] { return register_.bulkDelete(ids); });
}

} // namespace morvik::testing
