#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"

#include <QtCore/QStringList>

#include <map>
#include <ostream>
#include <optional>
#include <utility>
#include <vector>

namespace morvik::testing {

// One operation a register fake was asked for, with the ids or parameters it named.
struct RegisterFakeCall {
    QString operation;
    QStringList arguments;
    bool writes = false;

    bool operator==(const RegisterFakeCall&) const = default;
    // "operation:argument:argument...".
    QString line() const { return (QStringList{operation} + arguments).join(u':'); }
};

inline void PrintTo(const RegisterFakeCall& call, std::ostream* out) {
    *out << call.line().toStdString();
}

// Whom a register fake serves: the signed-in user (a school administrator of school A unless told)
// and the school in effect (theirs unless told), both read at each operation as the application does.
class RegisterFakeAccess {
public:
    static AppUser schoolAdmin(const QString& schoolId = QStringLiteral("A")) {
        return AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = schoolId};
    }

    explicit RegisterFakeAccess(std::optional<AppUser> user = schoolAdmin()) { signIn(std::move(user)); }
    // The sources read this object.
    RegisterFakeAccess(const RegisterFakeAccess&) = delete;
    RegisterFakeAccess& operator=(const RegisterFakeAccess&) = delete;

    void signIn(std::optional<AppUser> user, std::optional<QString> schoolInEffect = std::nullopt) {
        user_ = std::move(user);
        school_ = schoolInEffect ? schoolInEffect : (user_ ? user_->schoolId : std::nullopt);
    }
    RegisterAccessSources sources() const {
        return {[this] { return user_; }, [this] { return school_; }};
    }

private:
    std::optional<AppUser> user_;
    std::optional<QString> school_;
};

// The failure switch and call log of a register fake: every call is logged, then answers with the
// failure it is switched to, if any, instead of reaching the register.
class RegisterFakeSwitch {
public:
    // The next call of `operation` (of any operation when none is named) fails with `failure`; the ones
    // after it do not.
    void failNextCall(Failure failure, const QString& operation = {}) {
        nextFailure_ = std::move(failure);
        nextFailing_ = operation;
    }
    // Every call of `operation` fails with `failure` until `stopFailing`.
    void failEveryCall(const QString& operation, Failure failure) { failures_[operation] = std::move(failure); }
    void stopFailing() {
        nextFailure_.reset();
        failures_.clear();
    }

    const std::vector<RegisterFakeCall>& calls() const { return calls_; }
    // The operations called, in order.
    QStringList operations() const {
        QStringList names;
        for (const RegisterFakeCall& call : calls_)
            names << call.operation;
        return names;
    }

    // The calls that write, in order.
    std::vector<RegisterFakeCall> writes() const {
        std::vector<RegisterFakeCall> found;
        for (const RegisterFakeCall& call : calls_)
            if (call.writes) found.push_back(call);
        return found;
    }
    // Each call as "operation:argument:argument...".
    QStringList callLines() const {
        QStringList lines;
        for (const RegisterFakeCall& call : calls_)
            lines << call.line();
        return lines;
    }
    qsizetype callsOf(const QString& operation) const { return operations().count(operation); }

protected:
    // Logs the call and runs `registerOperation` on the register unless the switch fails it.
    template <class Operation>
    auto answerRead(QString operation, QStringList arguments, Operation&& registerOperation) {
        return answer(false, std::move(operation), std::move(arguments), std::forward<Operation>(registerOperation));
    }
    template <class Operation>
    auto answerWrite(QString operation, QStringList arguments, Operation&& registerOperation) {
        return answer(true, std::move(operation), std::move(arguments), std::forward<Operation>(registerOperation));
    }

private:
    template <class Operation>
    auto answer(bool writes, QString operation, QStringList arguments, Operation&& registerOperation)
        -> decltype(registerOperation()) {
        calls_.push_back({operation, std::move(arguments), writes});
        if (nextFailure_ && (nextFailing_.isEmpty() || nextFailing_ == operation))
            return std::exchange(nextFailure_, std::nullopt).value();
        if (const auto failure = failures_.find(operation); failure != failures_.end()) return failure->second;
        return registerOperation();
    }

    std::vector<RegisterFakeCall> calls_;
    std::optional<Failure> nextFailure_;
    QString nextFailing_;
    std::map<QString, Failure> failures_;
};

} // namespace morvik::testing
