#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

namespace morvik {

// One application setting of a school (or of the platform, under "_global"). `id` is the setting's
// document id, which the edit writes to; `key` defaults to it when the document has none.
struct AppSetting {
    QString id{};
    QString key{};
    QString value{};
    QString category{};
    QString dataType{};

    // "AppSetting(key: <key>, value: <value>, category: <category>, dataType: <dataType>)".
    QString toString() const;

    bool operator==(const AppSetting&) const = default;
};

size_t qHash(const AppSetting& setting, size_t seed = 0);

// A school's profile: the document school_profile/<school id>.
struct SchoolProfile {
    QString id{};
    QString name{};
    QString address{};
    QString contactEmail{};
    QString contactPhone{};
    QString logoUrl{};
    QString registrationNumber{};

    // "SchoolProfile(id: <id>, name: <name>, ..., registrationNumber: <registrationNumber>)".
    QString toString() const;

    bool operator==(const SchoolProfile&) const = default;
};

size_t qHash(const SchoolProfile& profile, size_t seed = 0);

// The five fields the profile dialog edits.
struct SchoolProfileEdit {
    QString name{};
    QString registrationNumber{};
    QString address{};
    QString contactEmail{};
    QString contactPhone{};

    bool operator==(const SchoolProfileEdit&) const = default;
};

} // namespace morvik
