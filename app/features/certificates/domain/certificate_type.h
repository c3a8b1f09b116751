#pragma once

#include <QtCore/QString>

#include <array>

namespace morvik {

// The certificates a school issues, in the order the dashboard offers them.
enum class CertificateType { transfer, bonafide, character, study, fee, income, migration };

inline constexpr std::array<CertificateType, 7> allCertificateTypes{
    CertificateType::transfer, CertificateType::bonafide, CertificateType::character, CertificateType::study,
    CertificateType::fee,      CertificateType::income,   CertificateType::migration};

// "Transfer Certificate", "Bonafide Certificate", ...
QString certificateTypeLabel(CertificateType type);
// "CertificateType." and the value's name: "CertificateType.transfer".
QString certificateTypeText(CertificateType type);

} // namespace morvik
