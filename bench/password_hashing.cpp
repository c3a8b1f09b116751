// The longest turn of the event loop while a call of the sign-in service hashes or checks a password at
// the interactive argon2id cost every stored account uses: account creation, administered accounts,
// password updates, re-authentication and an administrator's reset. "on the loop" is the call answered at
// once (the whole call is one turn); "off the loop" is the call whose hash runs on the thread pool, the
// event loop turned until its answer has come, each turn timed.
#include "bench_main.h"

#include "auth/account_directory.h"
#include "auth/account_store.h"
#include "auth/authentication_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <algorithm>
#include <map>
#include <memory>

namespace morvik {
namespace {

// Profiles held in memory.
class PasswordBenchDirectory final : public AccountDirectory {
public:
    // A uid with no profile is a successful answer holding an empty optional, so the service can
    // tell a missing profile from a failed lookup.
    PlatformResult<std::optional<AccountProfile>> profile(const QString& uid) override {
        const auto found = profiles_.find(uid);
        if (found == profiles_.end()) return std::optional<AccountProfile>();
        return std::optional<AccountProfile>(found->second);
    }
    PlatformResult<void> writeProfile(const AccountProfile& profile) override {
        // Inserts the profile or replaces the whole of an earlier one with the same uid; fields
        // are not merged.
        profiles_[profile.uid] = profile;
        return {};
    }
    // This and recordPasswordChange report success and store nothing, so profile() keeps giving
    // what writeProfile last stored.
    PlatformResult<void> setActive(const QString&, bool) override { return {}; }
    PlatformResult<void> recordPasswordChange(const QString&) override { return {}; }

private:
    std::map<QString, AccountProfile> profiles_;
};

// The position of each enumerator is the benchmark's first argument: 0 is createAccount and 4 is
// administratorReset. Reordering them changes what a numbered run measures, and an added one needs
// its number in ArgsProduct below.
enum class PasswordBenchCall { createAccount, administeredAccount, updatePassword, reauthenticate, administratorReset };

const QString passwordBenchPassword = QStringLiteral("chalk-and-talk");

// A service at the interactive cost with a teacher and a super administrator signed in.
struct PasswordBenchService {
    // Both accounts are created and signed in here, before the timed loop starts, so the hashes
    // this costs are in no measured turn. The result of creating the administrator is dropped; a
    // failure there would come out at its sign-in below.
    PasswordBenchService()
        : service(std::make_shared<AuthenticationService>(AccountStore::openInMemory(),
                                                          std::make_shared<PasswordBenchDirectory>())) {
        teacherUid = service
                         ->createAccountWithProfile({{},
                                                     QStringLiteral("asha@school.in"),
                                                     passwordBenchPassword,
                                                     QStringLiteral("teacher"),
                                                     QStringLiteral("s1"),
                                                     {},
                                                     {},
                                                     false})
                         .value();
        (void)service->createAccountWithProfile({{},
                                                 QStringLiteral("root@school.in"),
                                                 passwordBenchPassword,
                                                 QStringLiteral("superadmin"),
                                                 QString(),
                                                 {},
                                                 {},
                                                 false});
        // The calls under test take these session tokens, and the sign-ins can only follow the
        // creation of both accounts.
        teacher = service->signIn(QStringLiteral("asha@school.in"), passwordBenchPassword).value().token;
        root = service->signIn(QStringLiteral("root@school.in"), passwordBenchPassword).value().token;
    }

    QString nextEmail() { return QStringLiteral("new%1@school.in").arg(++made); }
    AdministeredAccount nextAccount() {
        return {{}, nextEmail(), passwordBenchPassword, QStringLiteral("teacher"), QStringLiteral("s1"), {}, {}, false};
    }

    // Runs the call to its end, hash included, before returning, so a timer around it measures a
    // single turn.
    bool callOnTheLoop(PasswordBenchCall call) {
        switch (call) {
        case PasswordBenchCall::createAccount:
            return service->createAccount(nextEmail(), passwordBenchPassword).hasValue();
        case PasswordBenchCall::administeredAccount:
            return service->createAdministeredAccount(root, nextAccount()).hasValue();
        case PasswordBenchCall::updatePassword:
            // The new password equals the old one, so the re-authentication before the next update
            // still matches.
            return service->updatePassword(teacher, passwordBenchPassword).hasValue();
        case PasswordBenchCall::reauthenticate:
            return service->reauthenticate(teacher, passwordBenchPassword).hasValue();
        case PasswordBenchCall::administratorReset:
            return service->resetPasswordAsAdministrator(root, teacherUid, passwordBenchPassword).hasValue();
        }
        // Reached only by a value outside the enumerators; it counts as a failed call and ends the
        // run with an error.
        return false;
    }

    // Starts the call and gives whether its answer has come and was a success.
    std::function<std::optional<bool>()> callOffTheLoop(PasswordBenchCall call, QObject* context) {
        // The calls may answer with futures of different types, so a generic lambda wraps each one
        // in the same kind of poll. It asks isFinished() first because result() would block until
        // the answer is there, and the event loop with it.
        const auto polled = [](auto future) {
            return [future]() -> std::optional<bool> {
                if (!future.isFinished()) return std::nullopt;
                return future.result().hasValue();
            };
        };
        switch (call) {
        case PasswordBenchCall::createAccount:
            return polled(service->createAccountAsync(nextEmail(), passwordBenchPassword, context));
        case PasswordBenchCall::administeredAccount:
            return polled(service->createAdministeredAccountAsync(root, nextAccount(), context));
        case PasswordBenchCall::updatePassword:
            return polled(service->updatePasswordAsync(teacher, passwordBenchPassword, context));
        case PasswordBenchCall::reauthenticate:
            return polled(service->reauthenticateAsync(teacher, passwordBenchPassword, context));
        case PasswordBenchCall::administratorReset:
            return polled(service->resetPasswordAsAdministratorAsync(root, teacherUid, passwordBenchPassword, context));
        }
        return [] { return std::optional<bool>(false); };
    }

    std::shared_ptr<AuthenticationService> service;
    QString teacherUid;
    QString teacher;
    QString root;
    int made = 0;
};

void passwordBenchTurns(benchmark::State& state) {
    const auto call = static_cast<PasswordBenchCall>(state.range(0));
    const bool offTheLoop = state.range(1) == 1;
    PasswordBenchService bench;
    // The maximum over all iterations, not a mean: turns of 3, 80 and 5 ms give 80.
    qint64 longest = 0;
    for (auto _ : state) {
        // Every password update renews the session's sign-in for the next one.
        if (call == PasswordBenchCall::updatePassword)
            (void)bench.service->reauthenticate(bench.teacher, passwordBenchPassword);
        // Started only after the renewal above, so that extra hash stays out of the longest turn,
        // though it does count in the library's own time per iteration.
        QElapsedTimer turn;
        bool succeeded = false;
        if (!offTheLoop) {
            turn.start();
            succeeded = bench.callOnTheLoop(call);
            longest = std::max(longest, turn.nsecsElapsed());
        } else {
            // Lives until the answer has come, as the loop below is left only then.
            QObject context;
            turn.start();
            // Starting the call is a turn too: whatever it does before it returns its future holds
            // up the event loop.
            const auto answer = bench.callOffTheLoop(call, &context);
            longest = std::max(longest, turn.nsecsElapsed());
            for (;;) {
                // Restarted on each pass, so only the event processing is timed and not the poll
                // or the yield after it.
                turn.start();
                QCoreApplication::processEvents();
                longest = std::max(longest, turn.nsecsElapsed());
                if (const std::optional<bool> answered = answer()) {
                    succeeded = *answered;
                    break;
                }
                // Lets other runnable threads, such as the one hashing, have the processor between
                // turns.
                QThread::yieldCurrentThread();
            }
        }
        // A call that fails early would give a short turn that says nothing about hashing, so the
        // run ends in an error without the counter.
        if (!succeeded) {
            state.SkipWithError("the call failed");
            return;
        }
    }
    // Nanoseconds to milliseconds: 84,000,000 becomes 84.
    state.counters["longest turn ms"] = double(longest) / 1e6;
}

// Five calls in two modes give ten runs. The iteration count is fixed, so each longest turn is
// taken over the same five calls.
BENCHMARK(passwordBenchTurns)
    ->Name("PasswordTurn")
    ->ArgNames({"call", "offTheLoop"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
