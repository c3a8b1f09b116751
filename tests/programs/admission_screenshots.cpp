// Renders the admission screens to PNG files, for a person to look at.
// Usage: admission_screenshots <output folder>
//   admissions_<screen>_<theme>_<width>.png for the details of a pending admission (with its workflow
//   buttons) and of an approved one (without them), the dashboard and the list, in the light and dark
//   themes at 1000 and 600 pixels wide.
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"

#include "app/features/admissions/admission_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::saveScreenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    morvik::testing::AdmissionScreensHarness env;
    const struct {
        const char* id;
        const char* first;
        const char* last;
        AdmissionStatus status;
    } admissions[] = {{"ad-1", "Asha", "Rao", AdmissionStatus::pending},
                      {"ad-2", "Kiran", "Das", AdmissionStatus::enquiry},
                      {"ad-3", "Meera", "Iyer", AdmissionStatus::approved},
                      {"ad-4", "Rohan", "Sen", AdmissionStatus::rejected}};
    std::vector<Admission> stored;
    for (const auto& a : admissions) {
        Admission admission = morvik::testing::sampleAdmission(QString::fromLatin1(a.id), a.status);
        admission.firstName = QString::fromLatin1(a.first);
        admission.lastName = QString::fromLatin1(a.last);
        admission.admissionNumber = QStringLiteral("ADM-178000000%1").arg(stored.size());
        env.store(admission);
        stored.push_back(admission);
    }

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 700);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("admissions_%1_").arg(screen) + suffix));
            };
            env.openDetails(stored[0]);
            shoot("details");
            env.openDetails(stored[2]);
            shoot("details_approved");
            env.go(QStringLiteral("/dashboard/admissions"));
            shoot("dashboard");
            env.go(QStringLiteral("/dashboard/admissions/list"));
            shoot("list");
        }
    }
    return ok ? 0 : 1;
}
