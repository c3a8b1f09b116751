/*
 * Runs one administration command as the database's owner. It confirms that the setup has been
 * recorded, opens the documents, and gives CloudAdminTool both an account maker and the document
 * database; the tool's exit code becomes the result. Failures before the tool starts are written
 * to err and give 1.
 */
#include "cloud_core/postgres_cloud_admin.h"

#include "auth/postgres_authentication_service.h"
#include "cloud_core/postgres_cloud_setup.h"
#include "document_database/postgres_document_database.h"
#include "document_database/tenant_access_rules.h"

namespace morvik {

int runCloudAdminAsOwner(const QString& ownerInfo, const QStringList& arguments, CloudAdminInput input,
                         CloudAdminChecks checks, QTextStream& out, QTextStream& err) {
    // Opening the documents on a bare database would make its tables without row security.
    auto prepared = PostgresCloudSetup::isPrepared(ownerInfo);
    if (!prepared) {
        err << "morvik-cloud: " << prepared.error().message() << Qt::endl;
        return 1;
    }
    // The question was answered here, and the answer is no; a failed query was reported above with
    // its own message.
    if (!*prepared) {
        err << "morvik-cloud: the database is not prepared for the shared cloud: run morvik-cloud init first"
            << Qt::endl;
        return 1;
    }
    auto documents = PostgresDocumentDatabase::open(ownerInfo);
    if (!documents) {
        err << "morvik-cloud: " << documents.error().message() << Qt::endl;
        return 1;
    }
    CloudAdminTool tool(
        [ownerInfo](const AdministeredAccount& account) {
            return PostgresAuthenticationService::createAccountAsOwner(ownerInfo, account);
        },
        DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend>(std::move(*documents)), serviceCallerIdentity()),
        std::move(input), out, err);
    // The checks have to be handed over before run, which carries out the command.
    tool.checkWith(std::move(checks));
    return tool.run(arguments);
}

} // namespace morvik
