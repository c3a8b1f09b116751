#include "app/core/tenancy/tenant_provisioning.h"

namespace morvik {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString TenantProvisionRequest::normalizedCode() const {
    QString code;
    for (const QChar c : schoolCode.trimmed().toUpper())
        if ((c >= u'A' && c <= u'Z') || isAsciiDigit(c)) code.append(c);
    return code;
}

QString TenantProvisionRequest::slug() const {
    QString slug;
    bool pendingHyphen = false;
    for (const QChar c : schoolCode.trimmed().toLower()) {
        if (!(c >= u'a' && c <= u'z') && !isAsciiDigit(c)) {
            pendingHyphen = true;
            continue;
        }
        // A run between two kept characters becomes one hyphen; a run at either end disappears.
        if (pendingHyphen && !slug.isEmpty()) slug.append(u'-');
        pendingHyphen = false;
        slug.append(c);
    }
    return slug;
}

} // namespace morvik
