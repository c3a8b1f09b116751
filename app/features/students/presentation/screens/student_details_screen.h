#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class PhotoAvatar;
class ProviderContainer;
struct Student;

// One student's record, read-only: the photo, name, admission number and the ID-card buttons beside the
// academic (class and section by name), personal, contact, address and facility rows. Administrators
// also see the record's id as selectable text, and holders of `studentManage` archive or restore the
// student after a confirmation. Each opening of the page reads the student afresh (the router builds
// the page again when the edit form above it closes), so a saved edit shows; so does a change made here.
class StudentDetailsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideColumnWidth = 250;
    static constexpr int rowLabelWidth = 150;
    static constexpr int photoRadius = 80;
    static constexpr int photoIconSize = 80;

    StudentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);

    const QString& studentId() const { return id_; }
    // The read has not ended yet.
    bool isLoading() const { return loading_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The profile's photo, null while no profile is shown.
    PhotoAvatar* avatar() const;

private:
    void load();
    void reload();
    QString placementOf(const Student& student) const;
    QWidget* profileOf(const Student& student);
    QWidget* sideColumn(const Student& student);
    void applyTheme();

    ProviderContainer& container_;
    QString id_;
    ContentSlot* slot_;
    bool loading_ = true;
};

} // namespace morvik
