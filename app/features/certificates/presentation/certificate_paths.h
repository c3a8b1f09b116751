/*
 * Keeps the certificates area's paths in one place, so that the screens that navigate there spell
 * them alike.
 */
#pragma once

#include <QtCore/QString>

namespace morvik::CertificatePaths {

inline const QString dashboard = QStringLiteral("/dashboard/certificates");
inline const QString generate = QStringLiteral("/dashboard/certificates/generate");
inline const QString preview = QStringLiteral("/dashboard/certificates/preview");

} // namespace morvik::CertificatePaths
