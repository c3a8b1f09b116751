#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

namespace morvik {

// The readable labels of a kind of record (students, employees) by record id, as a person reads them.
using RecordLabels = QHash<QString, QString>;

// A person as the lists name them: "Meena Iyer (ADM-7)", the name alone when the code is blank.
QString personLabel(const QString& fullName, const QString& code);

// The label of the record `id` among `labels`; "<noun> not found (<id>)" for one that is not there (a
// record since removed), so that the id is shown only when no name is left to show.
QString recordLabelOf(const RecordLabels& labels, const QString& id, const QString& noun);

} // namespace morvik
