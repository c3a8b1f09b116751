#pragma once

#include <QtCore/QString>

namespace morvik {

// What verifying a card's text or an admission number found: the stored student's id, admission number,
// name, class and section, or, when nothing was found or the read failed, the id "error" with the
// number looked up, "Not Found" or the error as the name and "N/A" for class and section.
struct IdCardVerification {
    static inline const QString failedId = QStringLiteral("error");
    static inline const QString missing = QStringLiteral("N/A");

    QString id;
    QString admissionNumber;
    QString name;
    QString classId;
    QString sectionId;

    bool verified() const { return id != failedId; }

    bool operator==(const IdCardVerification&) const = default;
};

// The admission number a verification looks up in `text` (trimmed): the whole text when it has fewer
// than five parts between "|", else its second part (a card's admission number). Empty for blank text.
QString idCardAdmissionNumberIn(const QString& text);

} // namespace morvik
