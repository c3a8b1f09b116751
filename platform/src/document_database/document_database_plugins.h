#pragma once

#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class MemoryDocumentDatabase;

// The plugin over a backend that is made when the plugin is opened.
class BackendDocumentDatabasePlugin final : public DocumentDatabasePlugin {
public:
    using Opener = std::function<PlatformResult<std::shared_ptr<DocumentDatabaseBackend>>()>;

    explicit BackendDocumentDatabasePlugin(Opener opener) : opener_(std::move(opener)) {}

    PlatformResult<void> open() override;
    bool isOpen() const override { return database_.has_value(); }
    PlatformResult<DocumentDatabase> database() override;
    void setTenantAccessRules(TenantAccessRuleTable table) override;

private:
    Opener opener_;
    std::optional<DocumentDatabase> database_;
    // The rules handed over, made for the backend once it is open.
    TenantAccessRuleTable table_;
    std::shared_ptr<const DocumentAccessRules> rules_;
};

// The embedded default: the SQLite store in `cloudFolder` (<data folder>/cloud), opened by open().
std::shared_ptr<DocumentDatabasePlugin> createEmbeddedDocumentDatabasePlugin(const QString& cloudFolder);

// A plugin over a memory backend, for tests.
std::shared_ptr<DocumentDatabasePlugin>
createMemoryDocumentDatabasePlugin(std::shared_ptr<MemoryDocumentDatabase> backend);

} // namespace morvik
