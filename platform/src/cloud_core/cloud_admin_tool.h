#pragma once

#include "auth/authentication_service.h"
#include "morvik/platform/cloud_admin_checks.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

// What the tool reads from standard input.
struct CloudAdminInput {
    // One line (the end of line removed, nothing else), for a password; empty at the end of input.
    std::function<QString()> passwordLine;
    // Everything left, for a document.
    std::function<QByteArray()> all;
};

// The commands of morvik-cloud, the operator's tool: on the embedded cloud of this machine accounts
// with their users/<uid> profiles, one document read or written as JSON, and the first super
// administrator; on a shared cloud, as the database's owner, the accounts' creation and the documents.
// Passwords are read from standard input or generated; a generated one is printed once on standard
// output by create-account and reset-password, and written only to an owner-only file by
// ensure-initial-admin. Everything else goes to the error stream.
class CloudAdminTool {
public:
    static inline const QString defaultAdminEmail = QStringLiteral("admin@morvik.local");
    static inline const QString adminEmailVariable = QStringLiteral("MORVIK_ADMIN_EMAIL");

    // Makes an account with its profile and gives its uid.
    using AccountCreation = std::function<PlatformResult<QString>(const AdministeredAccount&)>;

    // The embedded cloud's: `documents` is the handle the tool reads and writes documents (and
    // profiles) with.
    CloudAdminTool(std::shared_ptr<AuthenticationService> service, DocumentDatabase documents, QString dataFolder,
                   CloudAdminInput input, QTextStream& out, QTextStream& err);
    // A shared cloud's: accounts are made with `createAccount`; listing, disabling and resetting them is
    // the program's, and preparing the database is init's.
    CloudAdminTool(AccountCreation createAccount, DocumentDatabase documents, CloudAdminInput input, QTextStream& out,
                   QTextStream& err);

    // The program's checks of the documents set-doc writes and of the uid create-account is given;
    // "--force" writes past a refusal, saying so.
    void checkWith(CloudAdminChecks checks) { checks_ = std::move(checks); }

    // Runs one command line (without the program name); gives the exit code: 0 done, 1 failed,
    // 2 not understood.
    int run(const QStringList& arguments);

    // The file ensure-initial-admin writes the generated password to.
    static QString initialPasswordFile(const QString& dataFolder);
    // Creates the first super administrator with `create` (MORVIK_ADMIN_EMAIL, else the default
    // e-mail; a generated password, changed at the first sign-in), the password written first to the
    // owner-only file of `dataFolder` and removed again when the account cannot be made. Gives the
    // account's normalised e-mail.
    static PlatformResult<QString>
    createInitialAdministrator(const QString& dataFolder,
                               const std::function<PlatformResult<QString>(const AdministeredAccount&)>& create);
    static QString usage();

private:
    struct Arguments;
    static std::optional<Arguments> parse(const QStringList& arguments, QString& problem);

    // Whether the command needs the embedded cloud's service (it is refused on a shared cloud).
    static bool needsEmbeddedService(const QString& command);
    int createAccount(const Arguments& arguments);
    int listAccounts();
    int setDisabled(const Arguments& arguments, bool disabled);
    int resetPassword(const Arguments& arguments);
    int getDocument(const Arguments& arguments);
    int setDocument(const Arguments& arguments);
    int ensureInitialAdmin();

    // The password from standard input, or a generated one (`generated` tells which).
    std::optional<QString> password(const Arguments& arguments, bool& generated);
    int fail(const PlatformError& error);
    int fail(const QString& message);
    // Whether a write the checks refused for `why` goes ahead: only when forced, and then it says so.
    bool passesCheck(const Arguments& arguments, const std::optional<QString>& why);

    // The embedded cloud's service; none on a shared cloud.
    std::shared_ptr<AuthenticationService> service_;
    AccountCreation createAccount_;
    DocumentDatabase documents_;
    QString dataFolder_;
    CloudAdminInput input_;
    CloudAdminChecks checks_;
    QTextStream& out_;
    QTextStream& err_;
};

} // namespace morvik
