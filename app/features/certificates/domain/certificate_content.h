#pragma once

#include "app/features/certificates/domain/certificate_request.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace morvik {

// What the certificate sheet lays out for one request, dated the day it is drawn.
struct CertificateContent {
    QString schoolName;
    QString title;  // the type's label in capitals
    QString number; // "Certificate No: " and the request's number, else "CERT-2026-001"
    QString date;   // "Date: " and the day as yyyy-MM-dd
    QString body;   // "This is to certify that " and the type's text of the student and the typed values

    bool operator==(const CertificateContent&) const = default;
};

// The certificate of `request` for the school named `schoolName` (in capitals on the sheet). The body names
// the chosen student with their admission number, parents and class, and carries the type's typed values
// and the remarks; a sentence whose value is not known is left out rather than filled with another's.
CertificateContent certificateContent(const CertificateRequest& request, const QString& schoolName, const QDate& today);

} // namespace morvik
