#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The readable labels of a kind of record (students, employees) by record id, as a person reads them.
using RecordLabels = QHash<QString, QString>;

// The nouns of a register's records, for one and for several: "student", "students".
struct RecordNouns {
    QString one;
    QString many;
};

// A person as the lists name them: "Meena Iyer (ADM-7)", the name alone when the code is blank.
QString personLabel(const QString& fullName, const QString& code);

// The label of the record `id` among `labels`; "<noun> not found (<id>)" for one that is not there (a
// record since removed), so that the id is shown only when no name is left to show.
QString recordLabelOf(const RecordLabels& labels, const QString& id, const QString& noun);

// The label of the record `id` while its labels may still be on their way: `labels`' (recordLabelOf) once
// read; "Loading <noun>…" while they are read; "<noun> name unavailable" when they could not be read (the
// screen says why once, above its rows). Never the id but for a record that is not there.
QString recordLabelOnceRead(const RecordLabels* labels, bool readFailed, const QString& id, const QString& noun);

// A question about several records that names them: "Archive 3 students: Asha Rao (ADM-1), Bina Rao
// (ADM-2), Chitra Das (ADM-3)?". Five names at most, then "and N more"; `qualifier` follows the count
// ("Delete 2 students permanently: ...?"); the singular noun for one record.
QString recordsQuestion(const QString& verb, const QStringList& labels, const QString& singular, const QString& plural,
                        const QString& qualifier = {});

} // namespace morvik
