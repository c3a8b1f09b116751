/*
 * Loads the rows behind a data-source key and brings them to a flat JSON shape. A key is looked up
 * first in the table of local sources, then as audit or system, and last among the declared cloud
 * collections, so an earlier match hides a later one. fetch runs load and then drops the rows the
 * filters refuse, while nameIds calls load again for the lists that supply names. Local reads have
 * no failure path here; a failed cloud read is passed on without partial rows.
 */
#include "app/core/reporting/report_data_source.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/reporting/report_filter_set.h"
#include "app/core/reporting/report_value.h"
#include "app/core/reporting/school_heading_reader.h"
#include "app/core/session/core_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QHash>

#include <algorithm>

namespace morvik {
namespace {

// How the rows of a local table become report rows.
enum class ReportRowForm {
    stored, // the stored row, with the payload's fields it lacks at top level
    people, // the payload opened, `name`, `amount` and `status` taken from the row or the payload
    ledger, // the payload opened, `name` (or `entryNo`), `code` and `status` taken from the row or the payload
};

// Ties a key to the table it reads and the shape its rows take; two keys may share one table.
struct ReportLocalSource {
    const char* key;
    LocalEntityType table;
    ReportRowForm form;
};

// Searched from the top by exact key. fees_pending and fin_trial_balance read the same tables as
// fees and fin_accounts: load narrows the first by status, while the second gives the same rows as
// fin_accounts.
constexpr ReportLocalSource reportLocalSources[] = {
    {"students", LocalEntityType::student, ReportRowForm::stored},
    {"teachers", LocalEntityType::teacher, ReportRowForm::stored},
    {"attendance", LocalEntityType::attendance, ReportRowForm::stored},
    {"fees", LocalEntityType::fee, ReportRowForm::stored},
    {"fees_pending", LocalEntityType::fee, ReportRowForm::stored},
    {"results", LocalEntityType::result, ReportRowForm::stored},
    {"homework", LocalEntityType::homework, ReportRowForm::stored},
    {"messages", LocalEntityType::message, ReportRowForm::stored},
    {"settings", LocalEntityType::settings, ReportRowForm::stored},
    {"hr_employees", LocalEntityType::hrEmployee, ReportRowForm::people},
    {"hr_departments", LocalEntityType::hrDepartment, ReportRowForm::people},
    {"hr_designations", LocalEntityType::hrDesignation, ReportRowForm::people},
    {"hr_leave", LocalEntityType::hrLeave, ReportRowForm::people},
    {"payroll", LocalEntityType::hrPayslip, ReportRowForm::people},
    {"fin_accounts", LocalEntityType::finAccount, ReportRowForm::ledger},
    {"fin_journals", LocalEntityType::finJournal, ReportRowForm::ledger},
    {"fin_trial_balance", LocalEntityType::finAccount, ReportRowForm::ledger},
    {"student_lifecycle", LocalEntityType::studentLifecycle, ReportRowForm::ledger},
};

// The school id of the chat rows, which are no school's records.
const QString reportChatSchool = QStringLiteral("_chat");

// The first of the values that is present and not null; null when none is.
const Json& reportFirstPresent(std::initializer_list<const Json*> values) {
    // Static because the function returns a reference, which needs something to refer to when no
    // value is found. Otherwise the result refers to one of the values passed in and lives only as
    // long as that value.
    static const Json null;
    for (const Json* value : values)
        if (value && !value->is_null()) return *value;
    return null;
}

QString reportJoinedName(const Json& record) {
    // A part without text counts as empty, and the trim removes the space it leaves: a lastName
    // "Lee" alone gives "Lee", and neither part gives an empty text.
    const auto part = [&](const char* key) { return reportText(reportField(record, key)).value_or(QString()); };
    return (part("firstName") + QLatin1Char(' ') + part("lastName")).trimmed();
}

// A field holding null is filled like a missing one. The value is a copy of its own, so writing to
// the row cannot disturb it, although callers read it from that same row.
void reportSetWhereAbsent(Json& row, const char* key, Json value) {
    if (reportField(row, key).is_null()) row[key] = std::move(value);
}

Json reportOpenedRow(const Json& row, ReportRowForm form) {
    const auto payload = row.find("payload");
    // A row without an object payload is returned unchanged, so it gets none of the fields derived
    // below.
    if (payload == row.end() || !payload->is_object()) return row;
    // The payload is the base, and the fields assigned below then override it, mostly with the
    // row's own value where there is one.
    Json opened = *payload;
    // The return type is deduced, so this gives a copy and not a reference into the row or the
    // payload.
    const auto fromRowElsePayload = [&](const char* key) {
        return reportFirstPresent({&reportField(row, key), &reportField(*payload, key)});
    };
    const Json id = fromRowElsePayload("id");
    const Json schoolId = fromRowElsePayload("schoolId");
    const Json status = fromRowElsePayload("status");
    // Assigned even when null, so an opened row has the keys id, schoolId and status in any case.
    opened["id"] = id;
    opened["schoolId"] = schoolId;
    if (form == ReportRowForm::people) {
        const Json& name = fromRowElsePayload("name");
        // The joined name is used only when name is null in both places: firstName "Ana" and
        // lastName "Li" then give "Ana Li". An empty text counts as a name here.
        opened["name"] = name.is_null() ? Json(toStd(reportJoinedName(*payload))) : name;
        // The order decides: with no amount in the row, a payload with net 900 and amount 1000
        // gives 900.
        opened["amount"] = reportFirstPresent(
            {&reportField(row, "amount"), &reportField(*payload, "net"), &reportField(*payload, "amount")});
    } else {
        // A record with no name at either level, such as a journal entry, is shown by its entryNo.
        opened["name"] = reportFirstPresent(
            {&reportField(row, "name"), &reportField(*payload, "name"), &reportField(*payload, "entryNo")});
        opened["code"] = fromRowElsePayload("code");
    }
    opened["status"] = status;
    return opened;
}

std::vector<Json> reportRowsOf(std::vector<Json> stored, ReportRowForm form) {
    std::vector<Json> rows;
    rows.reserve(stored.size());
    for (Json& row : stored)
        rows.push_back(form == ReportRowForm::stored ? reportStoredRow(std::move(row)) : reportOpenedRow(row, form));
    return rows;
}

// Either text keeps a fee under fees_pending; a fee with a different status is dropped there but
// still appears under fees.
bool reportIsPending(const Json& row) {
    const QString status = reportStatusText(reportField(row, "status"));
    return status == QStringLiteral("pending") || status == QStringLiteral("due");
}

// A payslip of a voided run, which a re-run of its month replaced: no pay of the school's.
bool reportIsVoidPayslip(const Json& row) {
    return reportStatusText(reportField(row, "status")) == QStringLiteral("void");
}

// Compares an optional text, so a row that gives no schoolId text is not taken for a chat row and
// stays.
bool reportIsChatRow(const Json& row) {
    return reportText(reportField(row, "schoolId")) == reportChatSchool;
}

// A report card's row as the desks download it names its marks and grade by the card's own fields.
void reportResultColumns(Json& row) {
    // With totalMarksObtained 431 and no marks, the row gets marks 431 and keeps the source field
    // too; marks already present are left alone.
    reportSetWhereAbsent(row, "marks", reportField(row, "totalMarksObtained"));
    reportSetWhereAbsent(row, "grade", reportField(row, "finalGrade"));
}

// Passed to reportDocumentRows as its column step, so the cloud logs get these names while userId,
// module and timestamp stay beside them.
void reportAuditColumns(Json& row) {
    reportSetWhereAbsent(row, "actor", reportField(row, "userId"));
    reportSetWhereAbsent(row, "entity", reportField(row, "module"));
    reportSetWhereAbsent(row, "at", reportField(row, "timestamp"));
}

// Reads the query at once and converts each document. A null columns leaves the rows as recordForm
// gives them; a failed read gives its error in place of rows.
FailureOr<std::vector<Json>> reportDocumentRows(const Query& query, void (*columns)(Json&)) {
    const auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Json> rows;
    rows.reserve(snapshot->documents().size());
    for (const DocumentSnapshot& document : snapshot->documents()) {
        Json row = EntityJsonCodec::recordForm(document.id(), document.data());
        if (columns) columns(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The id fields a report shows by name, and the data-source key whose rows give the names.
struct ReportNamedField {
    const char* field;
    const char* source;
};

// The sources are keys for load. No local table has the keys classes and sections, so these two
// give names only when a declared collection reports under them.
constexpr ReportNamedField reportNamedFields[] = {
    {"classId", "classes"},         {"sectionId", "sections"},     {"studentId", "students"},
    {"employeeId", "hr_employees"}, {"accountId", "fin_accounts"},
};

// A row's own name: `name`, else first and last name joined.
QString reportRowName(const Json& row) {
    // A name made only of spaces counts as none, and the joined name is tried instead.
    if (const auto name = reportText(reportField(row, "name")); name && !name->trimmed().isEmpty())
        return name->trimmed();
    return reportJoinedName(row);
}

} // namespace

// The local database is held by reference and has to outlive this object. cloud and collections
// may be null; the cloud reads below check for that.
ReportDataSource::ReportDataSource(const LocalDatabase& localDb, std::shared_ptr<const DocumentDatabase> cloud,
                                   std::shared_ptr<const CollectionSpecs> collections)
    : localDb_(localDb), cloud_(std::move(cloud)), collections_(std::move(collections)) {}

FailureOr<std::vector<Json>> ReportDataSource::fetch(const QString& key, const ReportFilterSet& filters) const {
    // The school narrows the read itself; the filters are then applied in memory to the rows that
    // read gave.
    auto loaded = load(key, filters.schoolId);
    if (!loaded) return loaded.failure();
    std::vector<Json> rows = std::move(loaded.value());
    std::erase_if(rows, [&](const Json& row) { return !filters.matches(row); });
    return rows;
}

FailureOr<std::vector<Json>> ReportDataSource::load(const QString& key, const std::optional<QString>& schoolId) const {
    const std::string name = toStd(key);
    for (const ReportLocalSource& source : reportLocalSources) {
        if (name != source.key) continue;
        std::vector<Json> rows = reportRowsOf(localDb_.getAll(source.table, schoolId), source.form);
        // These steps look at top-level fields, so they have to follow reportRowsOf, which lifts
        // fields such as status out of the payload.
        if (key == QStringLiteral("fees_pending"))
            std::erase_if(rows, [](const Json& row) { return !reportIsPending(row); });
        if (key == QStringLiteral("messages")) std::erase_if(rows, reportIsChatRow);
        if (key == QStringLiteral("payroll")) std::erase_if(rows, reportIsVoidPayslip);
        if (key == QStringLiteral("results"))
            for (Json& row : rows)
                reportResultColumns(row);
        return rows;
    }
    if (key == QStringLiteral("audit")) return auditRows(schoolId);
    if (key == QStringLiteral("system")) return systemRows(schoolId);
    return cloudRows(key, schoolId);
}

void ReportDataSource::nameIds(std::vector<Json>& rows, const std::optional<QString>& schoolId) const {
    for (const ReportNamedField& named : reportNamedFields) {
        // A kind of id that no row holds as text costs no load; otherwise its list is loaded once,
        // however many rows there are.
        const bool present = std::any_of(rows.begin(), rows.end(),
                                         [&](const Json& row) { return reportField(row, named.field).is_string(); });
        if (!present) continue;
        // Uses load and not fetch, so the report's own filters cannot keep a name out of the list.
        const auto loaded = load(QString::fromLatin1(named.source), schoolId);
        if (!loaded) continue;
        QHash<QString, QString> names;
        for (const Json& record : loaded.value()) {
            const auto id = reportText(reportField(record, "id"));
            const QString name = reportRowName(record);
            // Records without an id or a name are passed over; of two records with the same id,
            // the later one gives the name.
            if (id && !name.isEmpty()) names.insert(*id, name);
        }
        for (Json& row : rows) {
            const auto id = reportText(reportField(row, named.field));
            if (!id) continue;
            // The name takes the place of the id in the same field, so a step that needs the id,
            // such as matching by classId, has to run before this.
            if (const auto name = names.constFind(*id); name != names.constEnd()) row[named.field] = toStd(*name);
        }
    }
}

ReportSchoolHeading ReportDataSource::schoolHeading(const std::optional<QString>& schoolId) const {
    return readSchoolHeading(localDb_, cloud_.get(), schoolId);
}

FailureOr<std::vector<Json>> ReportDataSource::cloudRows(const QString& key,
                                                         const std::optional<QString>& schoolId) const {
    if (!collections_) return std::vector<Json>{};
    const auto declared = std::find_if(collections_->begin(), collections_->end(), [&](const CollectionSpec& s) {
        return s.reportSource && s.reportSource->key == key;
    });
    if (declared == collections_->end()) return std::vector<Json>{};
    const CollectionReportSource& source = *declared->reportSource;
    // Checked after the lookup: an undeclared key is an empty answer even without a database,
    // while a declared one fails, since its rows cannot be read.
    if (!cloud_) return ServerFailure(QStringLiteral("No document database for the report data"));
    if (source.underSchool) {
        // A collection under a school exists once per school and is reached by its path, so
        // without a school there is nothing to read and the answer is empty.
        if (!schoolId || schoolId->isEmpty()) return std::vector<Json>{};
        // A slash would add segments to the path: an id "a/b" would make it point to a different
        // place in the database.
        if (schoolId->contains(QLatin1Char('/'))) return GenericFailure(QStringLiteral("Invalid school id"));
        return reportDocumentRows(
            cloud_->collection(collections::schools + QLatin1Char('/') + *schoolId + QLatin1Char('/') + declared->name),
            source.columns);
    }
    Query query = cloud_->collection(declared->name);
    // A top-level collection holds the documents of several schools, so the query has to narrow
    // them. No school reads the whole collection, while an empty id is still compared and finds
    // documents whose schoolId is an empty text.
    if (schoolId) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    return reportDocumentRows(query, source.columns);
}

FailureOr<std::vector<Json>> ReportDataSource::auditRows(const std::optional<QString>& schoolId) const {
    // Opened so that an action and module kept in the payload can be read at top level by the test
    // below.
    std::vector<Json> rows = reportRowsOf(localDb_.getAll(LocalEntityType::syncMeta, schoolId), ReportRowForm::people);
    // A row stays if it has an action or belongs to the hr module: one with module "fees" and no
    // action goes, one with module "hr" and no action stays.
    std::erase_if(rows, [](const Json& row) {
        const Json& action = reportField(row, "action");
        return action.is_null() && reportText(reportField(row, "module")) != QStringLiteral("hr");
    });
    // The local rows already read are given up here, as they are when the query fails, so a caller
    // never takes the local half for the whole trail.
    if (!cloud_) return ServerFailure(QStringLiteral("No document database for the report data"));
    Query query = cloud_->collection(collections::auditLogs);
    if (schoolId) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    auto logs = reportDocumentRows(query, reportAuditColumns);
    if (!logs) return logs.failure();
    // Logs are appended after the local rows, so the combined list is not sorted by time.
    for (Json& log : logs.value())
        rows.push_back(std::move(log));
    return rows;
}

std::vector<Json> ReportDataSource::systemRows(const std::optional<QString>& schoolId) const {
    const bool ready = localDb_.isReady();
    // The plain count covers the whole table, so for one school its students are loaded and
    // counted.
    const qsizetype students = schoolId ? qsizetype(localDb_.getAll(LocalEntityType::student, schoolId).size())
                                        : localDb_.count(LocalEntityType::student);
    const std::string school = toStd(schoolId.value_or(QString()));
    Json readiness = Json::object();
    readiness["metric"] = "local_db_ready";
    readiness["value"] = ready ? "yes" : "no";
    readiness["status"] = ready ? "ok" : "warn";
    readiness["schoolId"] = school;
    Json records = Json::object();
    records["metric"] = "school_records";
    // Stored as text, like the yes or no of the readiness row, so value has the same type in both
    // rows.
    records["value"] = toStd(QString::number(students));
    records["status"] = "ok";
    records["schoolId"] = school;
    return {readiness, records};
}

} // namespace morvik
