#pragma once

#include "app/core/presentation/registers/register_records.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace morvik {

class ProviderContainer;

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
};

// A register's details page described: the profile column (avatar, name, code) beside the sections.
template <class Record> struct RegisterDetailsDescription {
    RegisterDetailsLook look;
    // The centred text while the register has no repository.
    QString loadError;
    std::function<QWidget*(ProviderContainer&, const Record&)> avatar;
    std::function<QString(const Record&)> name;
    std::function<QString(const Record&)> code;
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
    std::vector<Section> sections;
};

// A register's details page as the page is built from it.
struct RegisterDetailsSpec {
    RegisterDetailsLook look;
    QString loadError;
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
        .sections = {}};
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
RegisterDetailsSpec registerDetailsSpec(std::shared_ptr<const RegisterDetailsDescription<Record>> details) {
    return {.look = details->look,
            .loadError = details->loadError,
            .available = details->records.available,
            .watchRepository = details->records.watchRepository,
            .profile = [details](ProviderContainer& container, const QString& id) -> FailureOr<RegisterProfile> {
                const FailureOr<Record> record = details->records.byId(container, id);
                if (!record) return record.failure();
                return registerProfileOf(*details, id, *record);
            }};
}

} // namespace morvik
