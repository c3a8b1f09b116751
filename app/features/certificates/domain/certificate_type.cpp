/*
 * Gives each certificate type two texts: a readable label, which the certificates use as their
 * title, and an identifier made of a fixed prefix and the name from a lookup table. A new
 * enumerator needs an entry in both the table and the label switch.
 */
#include "app/features/certificates/domain/certificate_type.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const EnumNames<CertificateType>& certificateTypeNames() {
    static const EnumNames<CertificateType> names{{CertificateType::transfer, "transfer"},
                                                  {CertificateType::bonafide, "bonafide"},
                                                  {CertificateType::character, "character"},
                                                  {CertificateType::study, "study"},
                                                  {CertificateType::fee, "fee"},
                                                  {CertificateType::income, "income"},
                                                  {CertificateType::migration, "migration"}};
    return names;
}

// The dot is part of the prefix, so the name can be appended directly.
const QString certificateTypePrefix = QStringLiteral("CertificateType.");

} // namespace

QString certificateTypeLabel(CertificateType type) {
    switch (type) {
    case CertificateType::transfer:
        return QStringLiteral("Transfer Certificate");
    case CertificateType::bonafide:
        return QStringLiteral("Bonafide Certificate");
    case CertificateType::character:
        return QStringLiteral("Character Certificate");
    case CertificateType::study:
        return QStringLiteral("Study Certificate");
    case CertificateType::fee:
        return QStringLiteral("Fee Certificate");
    case CertificateType::income:
        return QStringLiteral("Income Certificate");
    case CertificateType::migration:
        return QStringLiteral("Migration Certificate");
    }
    // Only a value outside the enumerators gets here, and its label is empty.
    return {};
}

QString certificateTypeText(CertificateType type) {
    return certificateTypePrefix + certificateTypeNames().name(type);
}

} // namespace morvik
