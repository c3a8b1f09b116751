#pragma once

#include "app/core/state/provider.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaObject>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class AppRouter;

// What the student form holds. Pages are built afresh on every navigation, so the form that comes back
// when a page pushed over it (the document upload) goes takes its entries, and the id its uploads were
// filed under, from here.
struct StudentFormDraft {
    QString newId;
    QDateTime opened;
    std::vector<QString> texts;
    QString gender;
    QDateTime dateOfBirth;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> academicYearId;
    std::optional<Student> loaded;
};

// One kept draft: that of the form on top of the router's stack when it was kept. It is given up as
// soon as that page leaves the stack, so a form opened later starts empty.
class StudentFormDrafts {
public:
    StudentFormDrafts() = default;
    StudentFormDrafts(const StudentFormDrafts&) = delete;
    StudentFormDrafts& operator=(const StudentFormDrafts&) = delete;
    ~StudentFormDrafts();

    void keep(AppRouter& router, StudentFormDraft draft);
    // The draft of the page the router shows on top now, taken out; none when it is not that page.
    std::optional<StudentFormDraft> take(const AppRouter& router);

private:
    void forgetUnlessStacked(const AppRouter& router);
    void forget();

    std::optional<StudentFormDraft> draft_;
    QString location_;
    std::size_t depth_ = 0;
    QMetaObject::Connection watching_;
};

// Kept for the program's life: the form goes before the page that comes back builds a new one.
extern const Provider<std::shared_ptr<StudentFormDrafts>> studentFormDraftsProvider;

} // namespace morvik
