#pragma once

#include "app/core/presentation/registers/register_records.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace morvik {

class ProviderContainer;
struct AppUser;

// One labelled value of a register's details page.
template <class Record> struct RegisterDetailRow {
    QString label;
    std::function<QString(const Record&)> value;
};

// A section of the details: its heading, its rows and, under them, a part of the section's own making
// (the staff member's document rows, a parent's linked students), made again when the sign-in changes.
template <class Record> struct RegisterDetailSection {
    QString heading;
    std::vector<RegisterDetailRow<Record>> rows;
    std::function<QWidget*(ProviderContainer&, const Record&)> body{};
};

// The measures by which registers' details pages differ.
struct RegisterDetailsLook {
    // The profile column's width: fixed, or at most this wide.
    int leftColumnWidth = 200;
    bool leftColumnFixed = true;
    int columnGap = 24;
    int labelWidth = 120;
    // The space above each section's heading.
    int sectionSpacing = 16;
    bool semiBoldLabels = false;
    int nameSize = 22;
    // The name and code can be selected, to copy.
    bool selectableNameAndCode = false;
    // The record's id as one line, "Record ID: " before it, instead of under its own caption.
    bool recordIdInline = false;
};

// The object names the page gives its parts, for a register whose tests and styles know its own; empty,
// the part has none.
struct RegisterDetailsNames {
    QString profileColumn;
    QString name = QStringLiteral("profileName");
    QString code = QStringLiteral("profileCode");
    QString recordId = QStringLiteral("recordIdText");
    QString rowLabel;
    QString rowValue = QStringLiteral("detailValue");
};

// A register's details page described: the profile column (avatar, name, code) beside the sections.
template <class Record> struct RegisterDetailsDescription {
    RegisterDetailsLook look;
    RegisterDetailsNames names;
    // The centred text while the register has no repository.
    QString loadError;
    // The centred text when the read throws instead of answering with a failure; empty, it is not caught.
    QString readError;
    // Who sees the record's id; not given, administrators.
    std::function<bool(const AppUser&)> showsRecordId;
    std::function<QWidget*(ProviderContainer&, const Record&)> avatar;
    std::function<QString(const Record&)> name;
    std::function<QString(const Record&)> code;
    // The buttons under the profile (made again when the sign-in changes); `reload` reads the record
    // again once the current turn ends, for a change they make.
    std::function<QWidget*(ProviderContainer&, const Record&, std::function<void()> reload)> actions{};
    std::vector<RegisterDetailSection<Record>> sections;
    RegisterRecords<Record> records;
};

// One record as its details page shows it, whatever the record.
struct RegisterProfile {
    struct Section {
        QString heading;
        std::vector<std::pair<QString, QString>> rows; // label, value
        std::function<QWidget*(ProviderContainer&)> body;
    };

    QString id;
    QString name;
    QString code;
    std::function<QWidget*(ProviderContainer&)> avatar;
    std::function<QWidget*(ProviderContainer&, std::function<void()> reload)> actions;
    std::vector<Section> sections;
};

// A register's details page as the page is built from it.
struct RegisterDetailsPlan {
    RegisterDetailsLook look;
    RegisterDetailsNames names;
    QString loadError;
    QString readError;
    std::function<bool(const AppUser&)> showsRecordId;
    std::function<bool(ProviderContainer&)> available;
    std::function<void(ConsumerScope&, std::function<void()>)> watchRepository;
    std::function<FailureOr<RegisterProfile>(ProviderContainer&, const QString& id)> profile;
};

template <class Record>
RegisterProfile registerProfileOf(const RegisterDetailsDescription<Record>& details, const QString& id,
                                  const Record& record) {
    RegisterProfile profile{
        .id = id,
        .name = details.name(record),
        .code = details.code(record),
        .avatar = [avatar = details.avatar, record](ProviderContainer& container) { return avatar(container, record); },
        .actions = {},
        .sections = {}};
    if (details.actions)
        profile.actions = [actions = details.actions, record](ProviderContainer& container,
                                                              std::function<void()> reload) {
            return actions(container, record, std::move(reload));
        };
    for (const RegisterDetailSection<Record>& section : details.sections) {
        RegisterProfile::Section shown{section.heading, {}, {}};
        for (const RegisterDetailRow<Record>& row : section.rows)
            shown.rows.emplace_back(row.label, row.value(record));
        if (section.body)
            shown.body = [body = section.body, record](ProviderContainer& container) {
                return body(container, record);
            };
        profile.sections.push_back(std::move(shown));
    }
    return profile;
}

template <class Record>
RegisterDetailsPlan registerDetailsPlan(std::shared_ptr<const RegisterDetailsDescription<Record>> details) {
    return {.look = details->look,
            .names = details->names,
            .loadError = details->loadError,
            .readError = details->readError,
            .showsRecordId = details->showsRecordId,
            .available = details->records.available,
            .watchRepository = details->records.watchRepository,
            .profile = [details](ProviderContainer& container, const QString& id) -> FailureOr<RegisterProfile> {
                const FailureOr<Record> record = details->records.byId(container, id);
                if (!record) return record.failure();
                return registerProfileOf(*details, id, *record);
            }};
}

} // namespace morvik
