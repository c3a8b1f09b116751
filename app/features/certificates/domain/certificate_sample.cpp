/*
 * Composes a fixed example certificate for each type. Only the type and the day vary:
 * certificateSample supplies the constant heading lines, takes the title from the type's label and
 * puts the common opening in front of the type's body. The body function shares its name with one
 * in certificate_content.cpp, but both sit in unnamed namespaces and do not clash.
 */
#include "app/features/certificates/domain/certificate_sample.h"

namespace morvik {

namespace {

// The sample family every body names.
const QString sampleStudent = QStringLiteral("Rahul Sharma");
// The parents' names carry no title, because the bodies write "Mr." and "Mrs." in front of them.
const QString sampleFather = QStringLiteral("Rajesh Sharma");
const QString sampleMother = QStringLiteral("Sunita Sharma");

// The names come from the constants above, but classes, dates and amounts are written into each
// text. Moving the sample to another school year therefore means editing several cases: 2025-2026
// alone stands in the bonafide, study and fee texts.
QString certificateBodyAfterOpening(CertificateType type) {
    switch (type) {
    case CertificateType::transfer:
        return sampleStudent + QStringLiteral(" (Admission No: ADM-1234), son of Mr. ") + sampleFather +
               QStringLiteral(" and Mrs. ") + sampleMother +
               QStringLiteral(", was a bonafide student of this school from 01-Apr-2020 to 31-Mar-2026. He was "
                              "studying in Class 10th and has passed the examination. His date of birth as per "
                              "school records is 15-Aug-2010. His conduct and character are good.");
    case CertificateType::bonafide:
        return sampleStudent +
               QStringLiteral(" (Admission No: ADM-1234) is a bonafide student of our school studying in Class 10 "
                              "Section A for the academic session 2025-2026. This certificate is issued upon the "
                              "request of the parent for passport application purpose.");
    case CertificateType::character:
        return sampleStudent +
               QStringLiteral(" has been a student of our school. During his stay, his conduct and behaviour have "
                              "been excellent. We wish him all success in his future endeavors.");
    case CertificateType::study:
        return sampleStudent + QStringLiteral(" is a bonafide student of XYZ Public School, currently studying in "
                                              "Class 10 during the academic session 2025-2026.");
    case CertificateType::fee:
        return QStringLiteral("Master ") + sampleStudent +
               QStringLiteral(" of Class 10 has paid the total fee of Rs. 45,000/- for the academic year 2025-2026.");
    // Starts in lower case because it runs on from the opening: "This is to certify that the
    // annual income of Mr. ..."
    case CertificateType::income:
        return QStringLiteral("the annual income of Mr. ") + sampleFather + QStringLiteral(", father of ") +
               sampleStudent +
               QStringLiteral(" (Admission No: ADM-1234), from all sources is Rs. 5,00,000/- (Rupees Five Lakhs "
                              "Only). This certificate is issued for scholarship purposes.");
    case CertificateType::migration:
        return sampleStudent + QStringLiteral(" (Admission No: ADM-1234), son of Mr. ") + sampleFather +
               QStringLiteral(", has passed the Class 10 examination in the year 2026. The school has no objection "
                              "if he migrates to another Board/University.");
    }
    // Reached only by a value outside the enumerators; the certificate then shows the opening with
    // no body after it.
    return {};
}

} // namespace

// For a transfer on 5 March 2026 the title is "TRANSFER CERTIFICATE" and the date "Date:
// 2026-03-05". The school's name is written out both here and in the study text, so a change has
// to be made in both places.
CertificateSample certificateSample(CertificateType type, const QDate& today) {
    return {.schoolName = QStringLiteral("XYZ PUBLIC SCHOOL"),
            .schoolAddress = QStringLiteral("123 Main Street, New Delhi - 110001"),
            .affiliation = QStringLiteral("Affiliated to CBSE, Affiliation No. 1234567"),
            .title = certificateTypeLabel(type).toUpper(),
            .number = QStringLiteral("Certificate No: CERT-2026-001"),
            .date = QStringLiteral("Date: ") + today.toString(QStringLiteral("yyyy-MM-dd")),
            .body = QStringLiteral("This is to certify that ") + certificateBodyAfterOpening(type)};
}

} // namespace morvik
