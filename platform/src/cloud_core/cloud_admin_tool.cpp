/*
 * Runs one operator command per call of `run`: the arguments are split into command, positionals,
 * options and flags, then handed to one method whose return value is the exit code. Account
 * commands go through the embedded service or, for creation, through a function given at
 * construction; document commands go through the database handle. Writes with a check installed
 * pass it first, and a refusal stops them unless forced. Messages go to `err_`, while `out_`
 * carries only results, such as a listing, a document or a generated password, so that output can
 * be piped.
 */
#include "cloud_core/cloud_admin_tool.h"

#include "auth/account_rules.h"
#include "auth/document_account_directory.h"
#include "auth/secrets.h"
#include "morvik/platform/atomic_file.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>

namespace morvik {

// The command, its positional arguments and its options ("--name value" or the flag "--name").
struct CloudAdminTool::Arguments {
    // The first argument that does not begin with "--"; later ones of that form are positional.
    QString command;
    QStringList positional;
    QMap<QString, QString> options;
    QSet<QString> flags;

    // Gives an empty string for an option that was not passed, so callers cannot tell it from one
    // passed with an empty value.
    QString option(const QString& name) const { return options.value(name); }
    bool flag(const QString& name) const { return flags.contains(name); }
};

namespace {

// The names that take no value. Every other "--name" consumes the argument after it, so a new flag
// must be added here: otherwise "--merge users/abc", say, would swallow the document path as its
// value.
const QSet<QString> flagNames{QStringLiteral("generate-password"), QStringLiteral("merge"), QStringLiteral("force")};

} // namespace

// `service` is moved into `service_` first, so the lambda must copy from the member and not from
// the emptied parameter. This relies on `service_` being declared before `createAccount_`, since
// members are initialised in the order of their declaration. The two streams are kept as
// references and must outlive the tool.
CloudAdminTool::CloudAdminTool(std::shared_ptr<AuthenticationService> service, DocumentDatabase documents,
                               QString dataFolder, CloudAdminInput input, QTextStream& out, QTextStream& err)
    : service_(std::move(service)), createAccount_([service = service_](const AdministeredAccount& account) {
          return service->createAccountWithProfile(account);
      }),
      documents_(std::move(documents)), dataFolder_(std::move(dataFolder)), input_(std::move(input)), out_(out),
      err_(err) {}

// Leaves `service_` null and `dataFolder_` empty. `run` relies on the null service to recognise a
// shared cloud and to keep out the commands that would use either of them.
CloudAdminTool::CloudAdminTool(AccountCreation createAccount, DocumentDatabase documents, CloudAdminInput input,
                               QTextStream& out, QTextStream& err)
    : createAccount_(std::move(createAccount)), documents_(std::move(documents)), input_(std::move(input)), out_(out),
      err_(err) {}

// Lists the commands whose methods use `service_` without testing it. A new command that does so
// must be added here, or it would dereference a null pointer on a shared cloud. The others work
// through `createAccount_` and `documents_`, which both constructors set.
bool CloudAdminTool::needsEmbeddedService(const QString& command) {
    static const QSet<QString> commands{QStringLiteral("list"),
                                        QStringLiteral("disable"),
                                        QStringLiteral("enable"),
                                        QStringLiteral("reset-password"),
                                        QStringLiteral("ensure-initial-admin"),
                                        QStringLiteral("init")};
    return commands.contains(command);
}

// cleanPath folds a doubled slash, so "/srv/cloud/" and "/srv/cloud" both give
// "/srv/cloud/initial-admin-password".
QString CloudAdminTool::initialPasswordFile(const QString& dataFolder) {
    return QDir::cleanPath(dataFolder + QStringLiteral("/initial-admin-password"));
}

// Printed after a command line that was not understood. It is plain text, tied to nothing in the
// code, so a change to the commands in `run`, to `flagNames` or to an option's name has to be
// repeated here.
QString CloudAdminTool::usage() {
    return QStringLiteral(
        "usage: morvik-cloud [--data-dir <folder>] <command> [options]\n"
        "  create-account --email <e-mail> --role <role> [--school <school id>] [--uid <uid>]\n"
        "                 [--first-name <name>] [--last-name <name>] [--generate-password] [--force]\n"
        "      the password is read from standard input, or generated and printed once; a uid must be the\n"
        "      id of the school's record of the role's kind (a teacher's, a student's...) unless forced\n"
        "  list\n"
        "  disable --email <e-mail>\n"
        "  enable --email <e-mail>\n"
        "  reset-password --email <e-mail> [--generate-password]\n"
        "  get-doc <collection>/<document id>\n"
        "  set-doc <collection>/<document id> [--merge] [--force]   (the document as JSON on standard input)\n"
        "      a document of the program's collections must read as its record unless forced\n"
        "  ensure-initial-admin\n"
        "      on a cloud without accounts, creates the super administrator (MORVIK_ADMIN_EMAIL, default\n"
        "      admin@morvik.local) and writes its generated password to <data folder>/initial-admin-password\n"
        "  init\n"
        "      prepares the cloud that MORVIK_CLOUD names: on the embedded cloud, ensure-initial-admin; on a\n"
        "      PostgreSQL database (as its owner), its tables, row security and sign-in gate\n"
        "      (MORVIK_CLOUD_GATE_PASSWORD), then the first super administrator as above, and the key that\n"
        "      seals provider keys, written once to <data folder>/cloud-secrets.key (MORVIK_CLOUD_SECRETS_KEY)\n"
        "On a PostgreSQL cloud the tool acts as the database's owner, after init: create-account, get-doc,\n"
        "set-doc and init.\n"
        "Timestamps in documents are {\"$timestamp\": {\"seconds\": <s>, \"nanoseconds\": <ns>}}.");
}

int CloudAdminTool::run(const QStringList& arguments) {
    QString problem;
    const auto args = parse(arguments, problem);
    if (!args) {
        err_ << "morvik-cloud: " << problem << "\n" << usage() << Qt::endl;
        return 2;
    }
    const QString& command = args->command;
    // Must come before the dispatch below, which calls the service's commands without looking at
    // the pointer again. An unknown command is not in the list, so on either cloud it falls
    // through to the "unknown command" answer.
    if (!service_ && needsEmbeddedService(command)) {
        err_ << "morvik-cloud: \"" << command
             << "\" serves the embedded cloud only; on a shared cloud this tool creates accounts, reads and writes "
                "documents and prepares the database (init)"
             << Qt::endl;
        return 2;
    }
    if (command == QStringLiteral("create-account")) return createAccount(*args);
    if (command == QStringLiteral("list")) return listAccounts();
    if (command == QStringLiteral("disable")) return setDisabled(*args, true);
    if (command == QStringLiteral("enable")) return setDisabled(*args, false);
    if (command == QStringLiteral("reset-password")) return resetPassword(*args);
    if (command == QStringLiteral("get-doc")) return getDocument(*args);
    if (command == QStringLiteral("set-doc")) return setDocument(*args);
    // On the embedded cloud there is nothing else to prepare.
    if (command == QStringLiteral("ensure-initial-admin") || command == QStringLiteral("init"))
        return ensureInitialAdmin();
    err_ << "morvik-cloud: unknown command \"" << command << "\"\n" << usage() << Qt::endl;
    return 2;
}

// The password is obtained before the uid is checked, so a missing password is reported first and
// a refused uid still uses up the input line. Nothing is created until both have passed.
int CloudAdminTool::createAccount(const Arguments& arguments) {
    bool generated = false;
    const auto secret = password(arguments, generated);
    if (!secret) return 1;
    const QString givenUid = arguments.option(QStringLiteral("uid"));
    // The check runs only for a uid the operator chose, and only when the program installed one
    // with `checkWith`.
    if (!givenUid.isEmpty() && checks_.account &&
        !passesCheck(arguments, checks_.account(arguments.option(QStringLiteral("role")),
                                                arguments.option(QStringLiteral("school")), givenUid, documents_)))
        return 1;
    AdministeredAccount account{givenUid, arguments.option(QStringLiteral("email")), *secret,
                                arguments.option(QStringLiteral("role")), arguments.option(QStringLiteral("school")),
                                arguments.option(QStringLiteral("first-name")),
                                arguments.option(QStringLiteral("last-name")),
                                // A password that passed through the operator's hands is changed at first use.
                                generated};
    auto uid = createAccount_(account);
    if (!uid) return fail(uid.error());
    // The message shows the e-mail and role in their normalised forms, which may differ from what
    // was typed.
    err_ << "Created the account " << accountRules::normalizedEmail(account.email) << " (uid " << *uid << ", role "
         << accountRules::storedRoleText(account.role) << ")" << Qt::endl;
    // Printed only once the account exists, so a failed creation leaves no useless password on the
    // output. A password the operator typed is never echoed.
    if (generated) out_ << *secret << Qt::endl;
    return 0;
}

int CloudAdminTool::listAccounts() {
    auto accounts = service_->listAccounts();
    if (!accounts) return fail(accounts.error());
    DocumentAccountDirectory directory(documents_);
    out_ << "uid\temail\tstate\trole\tschool\tcreated" << Qt::endl;
    for (const AccountRecord& account : *accounts) {
        auto profile = directory.profile(account.uid);
        // An account whose profile is missing or cannot be read is still listed, with its role and
        // school left blank, so one bad profile does not hide the remaining accounts.
        const AccountProfile known = profile && *profile ? **profile : AccountProfile{};
        out_ << account.uid << '\t' << account.email << '\t' << (account.disabled ? "disabled" : "enabled") << '\t'
             << known.role << '\t' << known.schoolId << '\t'
             << QDateTime::fromMSecsSinceEpoch(account.createdAtMs).toString(Qt::ISODate) << Qt::endl;
    }
    return 0;
}

int CloudAdminTool::setDisabled(const Arguments& arguments, bool disabled) {
    const QString email = arguments.option(QStringLiteral("email"));
    if (auto changed = service_->setAccountDisabled(email, disabled); !changed) return fail(changed.error());
    err_ << (disabled ? "Disabled " : "Enabled ") << accountRules::normalizedEmail(email) << Qt::endl;
    return 0;
}

// Follows the same order as `createAccount`: a generated password is printed only after the
// service has accepted it, so whatever appears on the output is in force.
int CloudAdminTool::resetPassword(const Arguments& arguments) {
    bool generated = false;
    const auto secret = password(arguments, generated);
    if (!secret) return 1;
    const QString email = arguments.option(QStringLiteral("email"));
    if (auto reset = service_->setAccountPassword(email, *secret); !reset) return fail(reset.error());
    err_ << "Set a new password for " << accountRules::normalizedEmail(email) << "; its sessions have ended"
         << Qt::endl;
    if (generated) out_ << *secret << Qt::endl;
    return 0;
}

int CloudAdminTool::getDocument(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return fail(QStringLiteral("get-doc takes one document path"));
    auto snapshot = documents_.documentAt(arguments.positional.front()).get();
    if (!snapshot) return fail(snapshot.error());
    // A read that succeeds may still find no document; that counts as a failure with exit code 1,
    // so a script can tell it from an empty document.
    if (!snapshot->exists())
        return fail(
            PlatformError(errorCodes::notFound, QStringLiteral("No document at ") + arguments.positional.front()));
    out_ << QString::fromStdString(documentMapToJson(snapshot->data()).dump(2)) << Qt::endl;
    return 0;
}

// Nothing is written until the path, the JSON and the program's check have all passed. The check
// sees the whole resulting document, while the write sends only the given fields.
int CloudAdminTool::setDocument(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return fail(QStringLiteral("set-doc takes one document path"));
    const QByteArray text = input_.all();
    const DocumentJson json = DocumentJson::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    // Parsing runs with exceptions off, so malformed text comes back as a discarded value. A valid
    // array, string or number is refused too, because a document is a set of named fields.
    if (json.is_discarded() || !json.is_object())
        return fail(QStringLiteral("Standard input must hold one JSON object"));
    const SetOptions options{arguments.flag(QStringLiteral("merge"))};
    const QString& path = arguments.positional.front();
    DocumentReference document = documents_.documentAt(path);
    const DocumentMap fields = documentMapFromTaggedJson(json);
    if (checks_.document) {
        // A merge is checked as the document it leaves behind.
        DocumentMap stored = fields;
        if (options.merge) {
            auto current = document.get();
            if (!current) return fail(current.error());
            if (current->exists()) {
                // Starts from the stored fields and lays the given ones over them: stored {a: 1,
                // b: 2} merged with {b: 3} is checked as {a: 1, b: 3}. When no document exists
                // yet, the given fields are checked alone.
                stored = current->data();
                for (const DocumentMap::Entry& field : fields)
                    stored.set(field.name, field.value);
            }
        }
        // The last slash parts the collection from the id: "users/abc" is checked as collection
        // "users" and id "abc".
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (!passesCheck(arguments, checks_.document(path.left(slash), path.mid(slash + 1), stored, documents_)))
            return 1;
    }
    // Sends `fields` and not `stored`: with the merge option set, the database combines them with
    // what it holds.
    if (auto written = document.set(fields, options); !written) return fail(written.error());
    err_ << (options.merge ? "Merged into " : "Wrote ") << arguments.positional.front() << Qt::endl;
    return 0;
}

// Can be run at every start: once an account exists it changes nothing, leaves the password file
// alone and still exits with 0.
int CloudAdminTool::ensureInitialAdmin() {
    auto count = service_->accountCount();
    if (!count) return fail(count.error());
    if (*count > 0) {
        err_ << "The cloud already has accounts; no initial administrator is needed" << Qt::endl;
        return 0;
    }
    auto created = createInitialAdministrator(dataFolder_, [this](const AdministeredAccount& account) {
        return service_->createAccountWithProfile(account);
    });
    if (!created) return fail(created.error());
    err_ << "Created the super administrator " << *created << "; its password is in "
         << initialPasswordFile(dataFolder_) << " (readable by you only)" << Qt::endl;
    return 0;
}

PlatformResult<QString> CloudAdminTool::createInitialAdministrator(
    const QString& dataFolder, const std::function<PlatformResult<QString>(const AdministeredAccount&)>& create) {
    // A variable that is set but empty counts as unset, so the default e-mail applies.
    const QString email = qEnvironmentVariableIsEmpty(adminEmailVariable.toLatin1().constData())
                              ? defaultAdminEmail
                              : qEnvironmentVariable(adminEmailVariable.toLatin1().constData());
    const QString secret = secrets::generatedPassword();
    const QString file = initialPasswordFile(dataFolder);
    // The file first: an administrator whose only password was lost could never sign in.
    if (auto kept = writeFileAtomically(file, secret.toUtf8() + '\n'); !kept) return kept.error();
    // The uid and school stay empty. The last value marks the password as one to be changed at
    // first use, as `createAccount` does for generated ones.
    auto uid = create(
        {{}, email, secret, accountRules::superAdminRole, {}, QStringLiteral("Super"), QStringLiteral("Admin"), true});
    if (!uid) {
        // Without the account the password opens nothing, and a file left behind would suggest
        // that an administrator exists.
        QFile::remove(file);
        return uid.error();
    }
    return accountRules::normalizedEmail(email);
}

// Sets `generated` in every case, which callers use to decide whether to print the password. A
// given line is used exactly as read, spaces included. When there is none the error has already
// been printed, so callers just return 1.
std::optional<QString> CloudAdminTool::password(const Arguments& arguments, bool& generated) {
    generated = arguments.flag(QStringLiteral("generate-password"));
    if (generated) return secrets::generatedPassword();
    const QString line = input_.passwordLine();
    if (line.isEmpty()) {
        fail(QStringLiteral("No password on standard input (or pass --generate-password)"));
        return std::nullopt;
    }
    return line;
}

// No reason means the check raised no objection. With "--force" the objection is still printed, so
// a forced write leaves a trace in the error stream.
bool CloudAdminTool::passesCheck(const Arguments& arguments, const std::optional<QString>& why) {
    if (!why) return true;
    if (!arguments.flag(QStringLiteral("force"))) {
        fail(*why + QStringLiteral(" (--force writes it all the same)"));
        return false;
    }
    err_ << "morvik-cloud: forced past the program's check: " << *why << Qt::endl;
    return true;
}

// Only the message reaches the operator; the error's code is dropped, and every failure exits with
// 1.
int CloudAdminTool::fail(const PlatformError& error) {
    return fail(error.message());
}

// Returns the exit code so that a command can end with "return fail(...)"; `password` and
// `passesCheck` ignore it because they signal failure their own way.
int CloudAdminTool::fail(const QString& message) {
    err_ << "morvik-cloud: " << message << Qt::endl;
    return 1;
}

// Options may stand before or after the command: "--data-dir /srv set-doc users/abc --merge" gives
// the command "set-doc", the positional "users/abc", the option data-dir = "/srv" and the flag
// "merge". Names are not checked against a list, so an unknown one is stored and has no effect
// unless a command asks for it.
std::optional<CloudAdminTool::Arguments> CloudAdminTool::parse(const QStringList& arguments, QString& problem) {
    Arguments args;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            if (args.command.isEmpty()) {
                args.command = argument;
            } else {
                args.positional << argument;
            }
            continue;
        }
        const QString name = argument.mid(2);
        if (flagNames.contains(name)) {
            args.flags.insert(name);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, even when it begins with "--",
            // and the index moves past it. An option given twice keeps its last value.
            args.options.insert(name, arguments[++i]);
        } else {
            problem = QStringLiteral("the option --%1 needs a value").arg(name);
            return std::nullopt;
        }
    }
    if (args.command.isEmpty()) {
        problem = QStringLiteral("no command given");
        return std::nullopt;
    }
    return args;
}

} // namespace morvik
