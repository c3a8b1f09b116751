/*
 * Derives a new school's sign-in addresses from its code and draws its temporary passwords.
 * Addresses are repeatable, the same code and domain giving the same result, while each password
 * is a fresh random draw that is repeated until it contains all four character classes.
 */
#include "app/features/tenant_console/domain/tenant_credential_factory.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <array>
#include <string_view>

namespace morvik {

namespace {

// Without 0/O, 1/l/I and the symbols that are hard to read or to type in a sign-in field.
constexpr std::array<std::string_view, 4> characterClasses{"ABCDEFGHJKLMNPQRSTUVWXYZ", "abcdefghijkmnopqrstuvwxyz",
                                                           "23456789", "!#$%&*+-=?@^_"};

// Joins the classes into one alphabet of 24 + 25 + 8 + 13 = 70 characters and picks each position
// independently. bounded(70) yields 0 to 69, so the index stays inside the alphabet.
QString drawPassword(int length) {
    std::string alphabet;
    for (const std::string_view characters : characterClasses)
        alphabet += characters;
    QRandomGenerator* random = QRandomGenerator::system();
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password.append(QLatin1Char(alphabet[random->bounded(static_cast<quint32>(alphabet.size()))]));
    return password;
}

bool hasEveryClass(const QString& password) {
    return std::all_of(characterClasses.begin(), characterClasses.end(), [&](std::string_view characters) {
        return std::any_of(password.begin(), password.end(),
                           [&](QChar c) { return characters.find(c.toLatin1()) != std::string_view::npos; });
    });
}

} // namespace

TenantCredentialFactory::TenantCredentialFactory(QString signInDomain) : signInDomain_(std::move(signInDomain)) {}

QString TenantCredentialFactory::adminEmail(const QString& schoolCode) const {
    return emailFor(QStringLiteral("admin"), schoolCode);
}

QString TenantCredentialFactory::principalEmail(const QString& schoolCode) const {
    return emailFor(QStringLiteral("principal"), schoolCode);
}

// Drops other characters instead of replacing them: "AB-01" gives "admin@ab01." followed by the
// domain, and so does "ab 01". A code without any ASCII letter or digit leaves the host part
// empty.
QString TenantCredentialFactory::emailFor(const QString& localPart, const QString& schoolCode) const {
    QString host;
    for (const QChar c : schoolCode.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) host.append(c);
    return localPart + QLatin1Char('@') + host + QLatin1Char('.') + signInDomain_;
}

QString TenantCredentialFactory::temporaryPassword() {
    // Drawing again until every class is present keeps the draw uniform over the acceptable passwords.
    for (;;) {
        // About one draw in nine lacks a digit, so repeats are normal but few. The length must
        // stay at least four, one per class, or this loop would never end.
        QString password = drawPassword(temporaryPasswordLength);
        if (hasEveryClass(password)) return password;
    }
}

} // namespace morvik
