/*
 * Turns a certificate request into the finished texts of the sheet. certificateContent fills the
 * heading, number and date, and puts a fixed opening in front of a body chosen by type. That body
 * is pieced together from small helpers for name, class and parents, and a collector that joins
 * the sentences with single spaces. Missing values shorten or drop their phrase. Nothing is kept
 * between calls, and the day is passed in, so the result depends on the arguments alone.
 */
#include "app/features/certificates/domain/certificate_content.h"

#include <QtCore/QStringList>

namespace morvik {

namespace {

// The words the body uses for the student.
struct CertificatePronouns {
    QString child;   // "son" or "daughter"
    QString subject; // "He" or "She"
    QString owner;   // "his" or "her"
    QString title;   // "Master" or "Miss"
};

// Trimmed and compared without regard to case, so " FEMALE " matches; any other text, an empty one
// included, gets the second set of words.
CertificatePronouns certificatePronounsOf(const CertificateStudent& student) {
    if (student.gender.trimmed().compare(QStringLiteral("female"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("daughter"), QStringLiteral("She"), QStringLiteral("her"), QStringLiteral("Miss")};
    return {QStringLiteral("son"), QStringLiteral("He"), QStringLiteral("his"), QStringLiteral("Master")};
}

// The sentences of a body, each kept only when its value is known.
class CertificateSentences {
public:
    void add(const QString& sentence) { sentences_ << sentence; }
    // The sentence must hold %1 where the value goes. Only an empty value drops it, so callers
    // pass trimmed text; a value of blanks would otherwise count as known. Inserted text is not
    // scanned again, so a "%1" typed by the user prints as it is.
    void addWhen(const QString& value, const QString& sentence) {
        if (!value.isEmpty()) add(sentence.arg(value));
    }
    QString text() const { return sentences_.join(QLatin1Char(' ')); }

private:
    QStringList sentences_;
};

// The pronouns are stored in lower case for use within a sentence; this makes "his" into "His" to
// open one. An empty word stays empty.
QString certificateCapitalised(const QString& word) {
    return word.left(1).toUpper() + word.mid(1);
}

// "10" and "A" give "Class 10 Section A", and "10" alone gives "Class 10". A section without a
// class gives nothing, and callers test for that empty text to leave out their whole phrase.
QString certificateClassText(const CertificateStudent& student) {
    const QString name = student.className.trimmed();
    const QString section = student.sectionName.trimmed();
    if (name.isEmpty()) return {};
    return section.isEmpty() ? QStringLiteral("Class ") + name
                             : QStringLiteral("Class ") + name + QStringLiteral(" Section ") + section;
}

// The bracket appears only when the number has more than blanks: "ADM-7" adds " (Admission No:
// ADM-7)" to the name.
QString certificateNameWithNumber(const CertificateStudent& student) {
    return student.admissionNumber.trimmed().isEmpty() ? student.name
                                                       : student.name + QStringLiteral(" (Admission No: ") +
                                                             student.admissionNumber.trimmed() + QLatin1Char(')');
}

// Brings its own leading comma but no closing one, so it fits straight after the name and the
// caller's text goes on with ", was" or ", has". Both parents give ", son of Mr. A and Mrs. B";
// with neither known, the caller's comma follows the name directly.
QString certificateParents(const CertificateStudent& student, const CertificatePronouns& words) {
    const QString father = student.fatherName.trimmed();
    const QString mother = student.motherName.trimmed();
    if (father.isEmpty() && mother.isEmpty()) return {};
    QString text = QStringLiteral(", ") + words.child + QStringLiteral(" of ");
    if (!father.isEmpty()) text += QStringLiteral("Mr. ") + father;
    if (!father.isEmpty() && !mother.isEmpty()) text += QStringLiteral(" and ");
    if (!mother.isEmpty()) text += QStringLiteral("Mrs. ") + mother;
    return text;
}

// The result continues "This is to certify that ", so each type's first sentence goes in through
// add, never addWhen: dropping it would leave the opening unfinished.
QString certificateBodyAfterOpening(const CertificateRequest& request, const QString& schoolName) {
    const CertificateStudent& student = request.student;
    const CertificatePronouns words = certificatePronounsOf(student);
    const QString classText = certificateClassText(student);
    CertificateSentences body;
    // There is no default, so compilers that warn about unhandled enumerators point here when a
    // type is added. Such a type would get a body of nothing but the remarks.
    switch (request.type) {
    case CertificateType::transfer:
        body.add(certificateNameWithNumber(student) + certificateParents(student, words) +
                 QStringLiteral(", was a bonafide student of this school."));
        body.addWhen(classText, words.subject + QStringLiteral(" was studying in %1."));
        // For a male student born on 15-Aug-2010 this reads "His date of birth as per school
        // records is 15-Aug-2010."
        body.addWhen(student.dateOfBirth.trimmed(), certificateCapitalised(words.owner) +
                                                        QStringLiteral(" date of birth as per school records is %1."));
        // The labels are the keys of the request's fields and must match them exactly; a differing
        // label reads as empty and the sentence silently disappears.
        body.addWhen(request.field(QStringLiteral("Leaving Date")), QStringLiteral("Date of leaving: %1."));
        body.addWhen(request.field(QStringLiteral("Reason for Leaving")), QStringLiteral("Reason for leaving: %1."));
        body.addWhen(request.field(QStringLiteral("Conduct")), QStringLiteral("Conduct: %1."));
        break;
    case CertificateType::bonafide:
        // The full stop belongs to both branches of the choice, because the class phrase has to
        // come before it.
        body.add(certificateNameWithNumber(student) + QStringLiteral(" is a bonafide student of our school") +
                 (classText.isEmpty() ? QStringLiteral(".")
                                      : QStringLiteral(" studying in ") + classText + QLatin1Char('.')));
        body.addWhen(request.field(QStringLiteral("Purpose")),
                     QStringLiteral("This certificate is issued upon the request of the parent for %1."));
        break;
    case CertificateType::character:
        body.add(student.name + QStringLiteral(" has been a student of our school."));
        // The pronouns are joined in first and only the value is left to %1: "During her stay, her
        // conduct and behaviour have been good."
        body.addWhen(request.field(QStringLiteral("Conduct & Behaviour")),
                     QStringLiteral("During ") + words.owner + QStringLiteral(" stay, ") + words.owner +
                         QStringLiteral(" conduct and behaviour have been %1."));
        break;
    case CertificateType::study:
        body.add(student.name + QStringLiteral(" is a bonafide student of ") + schoolName +
                 (classText.isEmpty() ? QStringLiteral(".")
                                      : QStringLiteral(", currently studying in ") + classText + QLatin1Char('.')));
        break;
    case CertificateType::fee:
        // An unknown amount changes the wording instead of dropping the sentence, which has to
        // complete the opening.
        body.add(words.title + QLatin1Char(' ') + certificateNameWithNumber(student) +
                 (classText.isEmpty() ? QString() : QStringLiteral(" of ") + classText) +
                 (request.field(QStringLiteral("Fee Paid")).isEmpty()
                      ? QStringLiteral(" has paid the fee of this school.")
                      : QStringLiteral(" has paid the total fee of ") + request.field(QStringLiteral("Fee Paid")) +
                            QLatin1Char('.')));
        break;
    // The braces limit the locals to this case; without them the jump to a later label would cross
    // their initialisation, which C++ forbids.
    case CertificateType::income: {
        const QString father = student.fatherName.trimmed();
        const QString income = request.field(QStringLiteral("Annual Income"));
        body.add(QStringLiteral("the annual income of ") +
                 (father.isEmpty() ? QStringLiteral("the parent") : QStringLiteral("Mr. ") + father) +
                 QStringLiteral(", father of ") + certificateNameWithNumber(student) +
                 (income.isEmpty() ? QStringLiteral(", is as declared by the parent.")
                                   : QStringLiteral(", from all sources is ") + income + QLatin1Char('.')));
        break;
    }
    case CertificateType::migration: {
        const QString board = request.field(QStringLiteral("Board / University"));
        body.add(certificateNameWithNumber(student) + certificateParents(student, words) +
                 QStringLiteral(", has been a student of this school") +
                 (classText.isEmpty() ? QStringLiteral(".") : QStringLiteral(" in ") + classText + QLatin1Char('.')));
        // The subject is stored capitalised and lowered here for the middle of a sentence: "if she
        // migrates to another Board/University."
        body.add(QStringLiteral("The school has no objection if ") + words.subject.toLower() +
                 QStringLiteral(" migrates to ") +
                 (board.isEmpty() ? QStringLiteral("another Board/University") : board) + QLatin1Char('.'));
        break;
    }
    }
    // Placed after the switch so that the remarks close the body of every type. No full stop is
    // added; the text ends as it was typed.
    body.addWhen(request.remarks.trimmed(), QStringLiteral("Remarks: %1"));
    return body.text();
}

} // namespace

// Only the heading puts the school name in capitals; the body gets it as passed. A number of
// blanks counts as missing, and an invalid day leaves "Date: " with nothing after it.
CertificateContent certificateContent(const CertificateRequest& request, const QString& schoolName,
                                      const QDate& today) {
    return {.schoolName = schoolName.toUpper(),
            .title = certificateTypeLabel(request.type).toUpper(),
            .number = QStringLiteral("Certificate No: ") +
                      (request.number.trimmed().isEmpty() ? QStringLiteral("CERT-2026-001") : request.number.trimmed()),
            .date = QStringLiteral("Date: ") + today.toString(QStringLiteral("yyyy-MM-dd")),
            .body = QStringLiteral("This is to certify that ") + certificateBodyAfterOpening(request, schoolName)};
}

} // namespace morvik
