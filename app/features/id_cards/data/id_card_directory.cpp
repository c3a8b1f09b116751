/*
 * Reads students, teachers and staff from the document database and turns a record into what the
 * identity cards show or a verification reports. Each read first asks the reach whether there is
 * anything to read, then keeps to one school unless every school is allowed. The live list and the
 * single student share one conversion, so both give the same values for the same record.
 * Verification picks its few fields itself and marks a failure with a fixed id.
 */
#include "app/features/id_cards/data/id_card_directory.h"

#include "app/core/utils/field_reader.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

const QString idCardSchoolField = QStringLiteral("schoolId");
const QString idCardAdmissionField = QStringLiteral("admissionNumber");

const QString& idCardCollectionOf(const QString& type) {
    if (type == QLatin1String("Student")) return collections::students;
    if (type == QLatin1String("Teacher")) return collections::teachers;
    return collections::staff;
}

// "First Last" with a missing part as empty text, trimmed.
QString idCardFullName(DocumentFieldReader& fields) {
    // With only the first name "Asha" the joined text is "Asha ", and with neither part it is a
    // single space. Trimming makes these "Asha" and an empty text, by which idCardPersonOf detects
    // a missing name.
    return (fields.text("firstName") + QLatin1Char(' ') + fields.text("lastName")).trimmed();
}

// The card's values of a record of `type`: its texts under the card's keys, where it has them.
QMap<QString, QString> idCardValuesOf(const QString& type, const DocumentSnapshot& document,
                                      const IdCardPerson& person) {
    DocumentFieldReader fields(document.data());
    QMap<QString, QString> card{{QStringLiteral("id"), person.id},
                                {QStringLiteral("admissionNumber"), person.idNumber},
                                {QStringLiteral("name"), person.name},
                                {QStringLiteral("type"), type}};
    const struct {
        const char* key;
        const char* field;
    } copied[] = {{"class", "classId"},         {"section", "sectionId"},     {"designation", "designation"},
                  {"bloodGroup", "bloodGroup"}, {"parentName", "fatherName"}, {"address", "address"},
                  {"photo", "photoUrl"}};
    // Keys without a value are left out rather than stored empty, so the presence of a key tells
    // that there is something to show.
    for (const auto& each : copied)
        if (const std::optional<QString> value = fields.optionalText(each.field); value && !value->isEmpty())
            card.insert(QString::fromLatin1(each.key), *value);
    const QString contact = fields.optionalText("mobile").value_or(fields.text("phone"));
    if (!contact.isEmpty()) card.insert(QStringLiteral("contact"), contact);
    // A date that cannot be read is left out; 5 March 2012 is shown as 05-Mar-2012.
    if (const std::optional<QDateTime> born = fields.optionalTimeOrText("dateOfBirth"); born && born->isValid())
        card.insert(QStringLiteral("dob"), born->date().toString(QStringLiteral("dd-MMM-yyyy")));
    return card;
}

IdCardPerson idCardPersonOf(const QString& type, const DocumentSnapshot& document) {
    DocumentFieldReader fields(document.data());
    const QString name = idCardFullName(fields);
    IdCardPerson person{
        .id = document.id(),
        .name = name.isEmpty() ? QStringLiteral("Unknown") : name,
        .idNumber =
            fields.optionalText("admissionNumber").value_or(fields.optionalText("employeeId").value_or(document.id()))};
    // The card is filled last because it copies the id, name and number just settled, so the
    // fallback name "Unknown" and a fallback number reach the card too.
    person.card = idCardValuesOf(type, document, person);
    return person;
}

} // namespace

Subscription IdCardDirectory::watchPeople(const QString& type, IdCardPeopleListener listener) const {
    // Past this check either every school is allowed or schoolId holds a non-empty id, which is
    // what makes the dereference below valid.
    if (reach_.readsNothing()) {
        listener(std::vector<IdCardPerson>{});
        return {};
    }
    Query query = database_.collection(idCardCollectionOf(type));
    if (!reach_.everySchool) query = query.whereEqualTo(idCardSchoolField, *reach_.schoolId);
    // The callback holds its own copies of the type and the listener and nothing of this object,
    // so it does not depend on the directory living as long as the subscription.
    return query.addSnapshotListener(
        [type, listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            std::vector<IdCardPerson> people;
            people.reserve(static_cast<std::size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot)
                people.push_back(idCardPersonOf(type, document));
            listener(std::move(people));
        });
}

std::optional<IdCardPerson> IdCardDirectory::student(const QString& studentId) const {
    if (reach_.readsNothing() || studentId.isEmpty() || studentId.contains(QLatin1Char('/'))) return std::nullopt;
    const auto document = database_.collection(collections::students).doc(studentId).get();
    if (!document || !document->exists()) return std::nullopt;
    // A record fetched by id has not been through the school filter that the queries carry, so its
    // school is compared here. A student of another school gives the same empty answer as a
    // missing one.
    if (!reach_.everySchool && DocumentFieldReader(document->data()).text("schoolId") != *reach_.schoolId)
        return std::nullopt;
    return idCardPersonOf(QStringLiteral("Student"), *document);
}

IdCardVerification IdCardDirectory::verify(const QString& admissionNumber) const {
    const auto failed = [&admissionNumber](const QString& name) {
        return IdCardVerification{.id = IdCardVerification::failedId,
                                  .admissionNumber = admissionNumber,
                                  .name = name,
                                  .classId = IdCardVerification::missing,
                                  .sectionId = IdCardVerification::missing};
    };
    const QString notFound = QStringLiteral("Not Found");
    if (reach_.readsNothing()) return failed(notFound);
    Query query = database_.collection(collections::students).whereEqualTo(idCardAdmissionField, admissionNumber);
    if (!reach_.everySchool) query = query.whereEqualTo(idCardSchoolField, *reach_.schoolId);
    // One match is enough: should two students within reach share a number, the first the database
    // returns is reported.
    const PlatformResult<QuerySnapshot> found = query.limit(1).get();
    if (!found) return failed(QStringLiteral("Error: ") + found.error().message());
    if (found->isEmpty()) return failed(notFound);
    const DocumentSnapshot& student = found->documents().front();
    DocumentFieldReader fields(student.data());
    // Unlike in the generator's list, a student without a name keeps an empty one here instead of
    // "Unknown".
    return {.id = student.id(),
            .admissionNumber = fields.optionalText("admissionNumber").value_or(admissionNumber),
            .name = idCardFullName(fields),
            .classId = fields.optionalText("classId").value_or(IdCardVerification::missing),
            .sectionId = fields.optionalText("sectionId").value_or(IdCardVerification::missing)};
}

} // namespace morvik
