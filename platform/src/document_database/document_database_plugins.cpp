/*
 * Puts a document database behind a plugin that makes its backend on opening and keeps the tenant
 * rules on it. A rule table may arrive before or after that: open() builds the rules from the
 * table held at that moment, and a later table replaces them on the live backend. The two
 * factories at the end differ in the opener they supply.
 */
#include "document_database/document_database_plugins.h"

#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"

namespace morvik {

PlatformResult<void> BackendDocumentDatabasePlugin::open() {
    // Opening again keeps the backend already in place; a failed opener leaves the plugin closed,
    // so open() can be called again.
    if (database_) return {};
    auto backend = opener_();
    if (!backend) return backend.error();
    // No caller reaches the store before its rules do.
    rules_ = tenantAccessRulesFor(*backend, table_);
    (*backend)->setAccessRules(rules_);
    // The move empties the local pointer, so it comes after the rules are set through it.
    database_.emplace(std::move(*backend));
    return {};
}

void BackendDocumentDatabasePlugin::setTenantAccessRules(TenantAccessRuleTable table) {
    table_ = std::move(table);
    if (!database_) return;
    rules_ = tenantAccessRulesFor(database_->backend(), table_);
    database_->backend()->setAccessRules(rules_);
}

PlatformResult<DocumentDatabase> BackendDocumentDatabasePlugin::database() {
    if (!database_)
        return PlatformError(errorCodes::failedPrecondition,
                             QStringLiteral("The document database is not open: the cloud app is not initialised"));
    return *database_;
}

std::shared_ptr<DocumentDatabasePlugin> createEmbeddedDocumentDatabasePlugin(const QString& cloudFolder) {
    return std::make_shared<BackendDocumentDatabasePlugin>(
        [cloudFolder]() -> PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> {
            auto opened = SqliteDocumentDatabase::open(cloudFolder);
            if (!opened) return opened.error();
            return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        });
}

std::shared_ptr<DocumentDatabasePlugin>
createMemoryDocumentDatabasePlugin(std::shared_ptr<MemoryDocumentDatabase> backend) {
    return std::make_shared<BackendDocumentDatabasePlugin>(
        [backend]() -> PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> {
            return std::shared_ptr<DocumentDatabaseBackend>(backend);
        });
}

} // namespace morvik
