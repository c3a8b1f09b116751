// Renders the certificate and identity card screens to PNG files, for a person to look at.
// Usage: certificate_screenshots <output folder>
//   certificates_<screen>_<width>_<theme>.png for the dashboard, the transfer certificate's form and its
//   preview; id_cards_<screen>_<width>_<theme>.png for the generator listing a school's students (with a
//   class and section chosen), the preview's front and back sides of the sample card and a verified
//   student; at 1000 and 600 pixels wide in the light and dark themes.
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"
#include "app/features/id_cards/presentation/screens/id_card_generator_screen.h"
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"
#include "app/features/id_cards/presentation/screens/qr_verification_screen.h"
#include "app/features/certificates/certificates_harness.h"
#include "app/features/id_cards/id_cards_harness.h"

#include "support/class_section_choosing.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <vector>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Takes the three certificate pictures in one window, moving it from screen to screen. The results
// are gathered with &=, which does not short-circuit, so a failed save is remembered and the later
// pictures are still taken.
bool certificateShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    morvik::testing::CertificatesHarness env(morvik::testing::certificatesUser(), QSize(width, 900));
    const auto shot = [&](const char* name) {
        // The suffix already ends in .png: "dashboard" with "1000_light.png" becomes
        // certificates_dashboard_1000_light.png.
        return saveScreenshot(*env.window, out.filePath(QStringLiteral("certificates_%1_%2").arg(name, suffix)));
    };
    env.go("/dashboard/certificates");
    ok &= shot("dashboard");
    env.storeStudent(morvik::testing::certificatesStudent());
    env.open("/dashboard/certificates/generate", CertificateType::transfer);
    auto* form = env.page<CertificateGeneratorScreen>();
    if (form) {
        // The fields are picked by their position in the form, so a change in the form's field
        // order needs these indexes changed too. Index 0 gets the admission number and index 2 a
        // date as text.
        form->fields()[0]->setText(QStringLiteral("ADM-7"));
        form->fields()[2]->setText(QStringLiteral("31-Mar-2026"));
    }
    ok &= shot("form");
    // The preview is opened with the request that the form builds from the texts above, so it must
    // come after them. A missing form counts as no request.
    if (const std::optional<morvik::CertificateRequest> request = form ? form->request() : std::nullopt)
        env.open("/dashboard/certificates/preview", *request);
    ok &= shot("preview");
    return ok;
}

void storeIdCardShots(morvik::testing::IdCardsHarness& env) {
    env.storeClasses();
    const struct {
        const char* first;
        const char* last;
    } students[] = {{"Aarav", "Sharma"}, {"Asha", "Rao"},     {"Bala", "Nair"},    {"Dev", "Kumar"},
                    {"Fatima", "Khan"},  {"Gauri", "Menon"},  {"Ishaan", "Gupta"}, {"Kavya", "Iyer"},
                    {"Meera", "Pillai"}, {"Nikhil", "Verma"}, {"Pooja", "Das"},    {"Rohan", "Mehta"}};
    // One number feeds both the id and the admission number. The first student, Aarav Sharma,
    // becomes st-1001 with ADM-1001, and idCardShots repeats both in the text it verifies; the
    // twelfth becomes st-1012.
    int number = 1001;
    for (const auto& student : students) {
        env.storeStudent(QStringLiteral("st-%1").arg(number), QString::fromLatin1(student.first),
                         QString::fromLatin1(student.last), QStringLiteral("ADM-%1").arg(number),
                         {{"classId", "c10"}, {"sectionId", "s10a"}});
        ++number;
    }
    // A student of another school, with no class or section, so the store holds more than the
    // school's own students.
    env.storeStudent(QStringLiteral("other"), QStringLiteral("Other"), QStringLiteral("School"),
                     QStringLiteral("ADM-9"), {}, morvik::testing::idCardsOtherSchool);
}

bool idCardShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    morvik::testing::IdCardsHarness env(morvik::testing::idCardsUser(), QSize(width, 900));
    storeIdCardShots(env);
    const auto shot = [&](const char* name) {
        return saveScreenshot(*env.window, out.filePath(QStringLiteral("id_cards_%1_%2").arg(name, suffix)));
    };
    env.go("/dashboard/id-cards/generate");
    // Stays empty if the generator screen is not found; the preview is then opened with no people.
    std::vector<morvik::IdCardPerson> chosen;
    if (auto* generator = env.page<IdCardGeneratorScreen>()) {
        morvik::testing::chooseClassAndSection(*generator->classSection(), QStringLiteral("Class 10"),
                                               QStringLiteral("A"));
        chosen = generator->chosenPeople();
        // The minimum makes this resize only ever shrink the list. With room for 8 cards, 12
        // people would become 8, while 3 would stay 3 and not be padded with blank people.
        chosen.resize(std::min<std::size_t>(chosen.size(), morvik::IdCardPreviewScreen::cardsOnSheet));
    }
    ok &= shot("generator");
    // Goes through the router itself because the chosen people have to travel with the location.
    env.router().go(QStringLiteral("/dashboard/id-cards/preview"), chosen);
    morvik::testing::drainEvents();
    ok &= shot("front");
    // The click turns the sample card over, so the front has to be saved before it.
    if (auto* preview = env.page<IdCardPreviewScreen>()) preview->frontSwitch()->click();
    ok &= shot("back");
    env.go("/dashboard/id-cards/verify");
    if (auto* verification = env.page<QrVerificationScreen>()) {
        // The five parts match the first student from storeIdCardShots: id, admission number,
        // name, class and section.
        verification->field()->setText(QStringLiteral("st-1001|ADM-1001|Aarav Sharma|Class 10|A"));
        verification->verify();
    }
    ok &= shot("verify");
    return ok;
}

} // namespace

// Exits with 2 without an output folder, 1 if a picture failed and 0 otherwise. Two themes, two
// widths and seven screens make 28 files.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    bool ok = true;
    for (const bool dark : {false, true}) {
        // The theme is set before the harnesses build their windows, so each window is created
        // under it.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            ok &= certificateShots(*outputFolder, suffix, width);
            ok &= idCardShots(*outputFolder, suffix, width);
        }
    }
    return ok ? 0 : 1;
}
