#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/certificates/domain/certificate_request.h"
#include "app/features/students/data/student_dto.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_printing_plugin.h"
#include "support/routed_screens.h"
#include "support/scoped_program_font.h"
#include "support/ruled_signed_in_container.h"
#include "support/school_classes.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <optional>

// Header only: the certificates tests and the screenshot program share it.
namespace morvik::testing {

inline AppUser certificatesUser(UserRole role = UserRole::schoolAdmin) {
    return AppUser{.uid = QStringLiteral("user-1"),
                   .email = QStringLiteral("user-1@school.in"),
                   .role = role,
                   .schoolId = QStringLiteral("school-a")};
}

// A student of school-a: Meena Iyer (ADM-7, daughter of Ravi and Lata Iyer, born 15 August 2010) in
// class "10" section "B".
inline Student certificatesStudent() {
    Student student;
    student.id = QStringLiteral("st-7");
    student.admissionNumber = QStringLiteral("ADM-7");
    student.firstName = QStringLiteral("Meena");
    student.lastName = QStringLiteral("Iyer");
    student.gender = QStringLiteral("Female");
    student.fatherName = QStringLiteral("Ravi Iyer");
    student.motherName = QStringLiteral("Lata Iyer");
    student.dateOfBirth = QDateTime(QDate(2010, 8, 15), QTime(0, 0));
    student.schoolId = QStringLiteral("school-a");
    student.classId = QStringLiteral("class-10");
    student.sectionId = QStringLiteral("sec-b");
    return student;
}

// The certificates area of the route table for `user`, under the application's access rules, with the
// print and file dialogs in memory, the manual clock (1 June 2026, 09:00) and the school branded
// "Morvik Public School". The pages the certificates lead out to are labels showing their location.
class CertificatesHarness : public RuledDocuments, public RoutedScreens {
public:
    explicit CertificatesHarness(std::optional<AppUser> user = certificatesUser(), QSize windowSize = {1000, 900})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        plugins_.registerPlugin(plugins::printing, printing);
        plugins_.registerPlugin(plugins::fileSelector, files);
        start({pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
               tenantBrandingContextProvider.overrideWith([](Ref&) {
                   return AsyncValue<std::optional<TenantBrandingContext>>::data(
                       TenantBrandingContext{.displayName = QStringLiteral("Morvik Public School")});
               }),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock_); }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   std::vector<Route> routes{certificatesArea(ref.container())};
                   for (const char* outside : {"/dashboard/home", "/dashboard/reports", "/dashboard/notifications",
                                               "/dashboard/communications/compose", "/dashboard/attendance/qr"})
                       routes.push_back(locationLabelRoute(QString::fromLatin1(outside)));
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow(windowSize);
    }

    void open(const QString& location, CertificateType type) {
        router().go(location, type);
        drainEvents();
    }
    void open(const QString& location, const CertificateRequest& request) {
        router().go(location, request);
        drainEvents();
    }
    // Stores `student` and the class and section it names in the school's register.
    void storeStudent(const Student& student) {
        storeClass(service(), student.schoolId, student.classId, QStringLiteral("10"));
        storeSection(service(), student.schoolId, student.classId, student.sectionId, QStringLiteral("B"));
        ASSERT_TRUE(service().collection(QStringLiteral("students")).doc(student.id).set(studentToDocument(student)));
    }
    // The location the window shows, query included.
    QString shownLocation() { return router().current().state.uri.toString(); }

    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    std::shared_ptr<MemoryPrintingPlugin> printing = std::make_shared<MemoryPrintingPlugin>();
    std::shared_ptr<MemoryFileSelectorPlugin> files = std::make_shared<MemoryFileSelectorPlugin>();

private:
    // The sheets are drawn in the program's own font, as on a desk.
    testing::ScopedProgramFont programFont_;
    PluginRegistry plugins_;
};

// The texts of the labels `root` shows.
inline QStringList certificateLabelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

inline void certificateClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
