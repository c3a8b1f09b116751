/*
 * Normalises and checks an account's e-mail, password, uid and role text with functions that keep
 * no state beyond a pattern and a role list built on first use. An e-mail is normalised before it
 * is validated, because the check neither trims nor lowers its input.
 */
#include "auth/account_rules.h"

#include <QtCore/QRegularExpression>

namespace morvik::accountRules {

QString normalizedEmail(const QString& email) {
    return email.trimmed().toLower();
}

bool isValidEmail(const QString& normalizedEmail) {
    static const QRegularExpression form(QStringLiteral(R"(^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$)"));
    return normalizedEmail.size() <= 254 && form.match(normalizedEmail).hasMatch();
}

bool isWeakPassword(const QString& password) {
    // Four emoji outside the basic plane are 8 UTF-16 units but 4 code points, so they count as 4
    // and are too weak.
    return password.toUcs4().size() < minimumPasswordLength;
}

bool isValidUid(const QString& uid) {
    if (uid.isEmpty() || uid.size() > 128 || uid == QStringLiteral(".") || uid == QStringLiteral("..")) return false;
    for (const QChar c : uid)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) return false;
    return true;
}

const QStringList& roleTexts() {
    static const QStringList texts{
        QStringLiteral("superadmin"),   QStringLiteral("schooladmin"),      QStringLiteral("campusadmin"),
        QStringLiteral("principal"),    QStringLiteral("viceprincipal"),    QStringLiteral("teacher"),
        QStringLiteral("classteacher"), QStringLiteral("accountant"),       QStringLiteral("librarian"),
        QStringLiteral("receptionist"), QStringLiteral("transportmanager"), QStringLiteral("inventorymanager"),
        QStringLiteral("hrmanager"),    QStringLiteral("parent"),           QStringLiteral("student")};
    return texts;
}

QString storedRoleText(const QString& role) {
    return roleTexts().contains(role) ? role : QString();
}

} // namespace morvik::accountRules
