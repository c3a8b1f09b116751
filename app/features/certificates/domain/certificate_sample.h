#pragma once

#include "app/features/certificates/domain/certificate_type.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace morvik {

// What the preview lays out: a fixed sample certificate of one type, dated the day it is drawn. Nothing
// typed into the form reaches it.
struct CertificateSample {
    QString schoolName;
    QString schoolAddress;
    QString affiliation;
    QString title;  // the type's label in capitals
    QString number; // "CERT-2026-001" on every certificate
    QString date;   // "Date: " and the day as yyyy-MM-dd
    QString body;

    bool operator==(const CertificateSample&) const = default;
};

CertificateSample certificateSample(CertificateType type, const QDate& today);

} // namespace morvik
