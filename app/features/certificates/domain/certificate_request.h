#pragma once

#include "app/features/certificates/domain/certificate_type.h"

#include <QtCore/QString>

#include <map>

namespace morvik {

// The student a certificate is about, as the school's register and structure name them.
struct CertificateStudent {
    QString name;
    QString admissionNumber;
    QString gender; // "Female" makes the body say "daughter", "She" and "her"
    QString fatherName;
    QString motherName;
    QString className;
    QString sectionName;
    QString dateOfBirth; // as the certificate prints it, for example 15-Aug-2010; empty when not known

    bool operator==(const CertificateStudent&) const = default;
};

// What the form hands to the preview: the type, the chosen student, the remarks and the texts of the
// type's own fields by their labels ("Leaving Date", "Purpose", ...); a recorded transfer hands its TC
// number along as the certificate's number too.
struct CertificateRequest {
    CertificateType type = CertificateType::study;
    CertificateStudent student;
    QString number; // empty: the certificate carries the school's running number
    QString remarks;
    std::map<QString, QString> fields;

    // The trimmed text of the field labelled `label`; empty when it was not filled.
    QString field(const QString& label) const;

    bool operator==(const CertificateRequest&) const = default;
};

} // namespace morvik
