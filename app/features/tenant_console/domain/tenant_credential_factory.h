#pragma once

#include <QtCore/QString>

namespace morvik {

// The sign-in e-mails and temporary passwords of a new school's accounts.
class TenantCredentialFactory {
public:
    static constexpr int temporaryPasswordLength = 18;

    // `signInDomain`: the deployment's domain of school sign-in e-mails.
    explicit TenantCredentialFactory(QString signInDomain);

    // "admin@<code in lower case, a-z and 0-9 only>.<sign-in domain>".
    QString adminEmail(const QString& schoolCode) const;
    QString principalEmail(const QString& schoolCode) const;

    // Drawn whole from the system's cryptographic random source: upper- and lower-case letters, digits
    // and symbols, at least one of each, without the look-alike characters that get mistyped.
    static QString temporaryPassword();

private:
    QString emailFor(const QString& localPart, const QString& schoolCode) const;

    QString signInDomain_;
};

} // namespace morvik
