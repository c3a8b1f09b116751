#pragma once

#include "app/core/presentation/registers/register_details_screen.h"

namespace morvik {

class PhotoAvatar;

// One student's record, read-only: the photo, name, admission number and the ID-card buttons beside the
// academic (class and section by name), personal, contact, address and facility rows. Administrators
// also see the record's id as selectable text, and holders of `studentManage` archive or restore the
// student after a confirmation. Each opening of the page reads the student afresh (the router builds
// the page again when the edit form above it closes), so a saved edit shows; so does a change made here.
class StudentDetailsScreen final : public RegisterDetailsScreen {
    Q_OBJECT

public:
    static constexpr int sideColumnWidth = 250;
    static constexpr int rowLabelWidth = 150;
    static constexpr int photoRadius = 80;
    static constexpr int photoIconSize = 80;

    StudentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);

    const QString& studentId() const { return recordId(); }
    // The profile's photo, null while no profile is shown.
    PhotoAvatar* avatar() const;
};

} // namespace morvik
