/*
 * Drives the simulated capture screens through a routed test window and checks what they show,
 * what a button press confirms and when their picture animates. Each CaptureCase row goes through
 * one parameterised test, which opens the row's path, checks labels and animation, presses the
 * button twice, then hides and shows the page. A separate test opens one of the screens with
 * animations off. The tests share the static switch in AnimationPolicy, so it is set before a
 * harness builds its window and put back afterwards.
 */
#include "app/features/attendance/presentation/screens/attendance_capture_screens.h"

#include "app/core/presentation/entrance_animation.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "attendance_screens_harness.h"

#include <gtest/gtest.h>

#include <QtCore/QVariantAnimation>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::attendanceScreensClick;
using testing::AttendanceScreensHarness;
using testing::drainEvents;

// One row of the table below. The screen is named without its namespace, cycleMs is the length of
// one loop in milliseconds, and a false successColour means that the background goes unchecked,
// not that it must differ.
struct CaptureCase {
    const char* path;
    const char* screen;
    QStringList texts;
    const char* button;
    const char* confirmation;
    int cycleMs;
    bool successColour;

    // gtest finds this by argument-dependent lookup and prints the route when a case fails, in
    // place of the bytes of the struct.
    friend void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.path; }
};

class CaptureScreen : public ::testing::TestWithParam<CaptureCase> {
protected:
    void SetUp() override { AnimationPolicy::setEnabled(true); }
    void TearDown() override { AnimationPolicy::setEnabled(animations_); }

private:
    // Initialised when the fixture is constructed, which gtest does before SetUp, so it holds the
    // setting from before the test changed it and TearDown can restore it.
    bool animations_ = AnimationPolicy::enabled();
};

// Searches labels at any depth below the page and needs the whole text to match. A hidden label
// counts too.
bool captureShows(QWidget& page, const QString& text) {
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

// Each press confirms the simulated step in a snack bar and stores nothing; the picture loops while the
// screen shows and stops while it is hidden, starting over when it shows again.
TEST_P(CaptureScreen, ConfirmsEachPressAndLoopsOnlyWhileShown) {
    const CaptureCase& c = GetParam();
    AttendanceScreensHarness env;
    env.go(QString::fromLatin1(c.path));
    auto* screen = qobject_cast<AttendanceCaptureScreen*>(env.window->currentPage());
    ASSERT_NE(screen, nullptr);
    // The cast above succeeds for whichever screen derives from the shared base, so the class name
    // tells which one the route opened: "morvik::RfidScanScreen" for the rfid row.
    EXPECT_EQ(QString::fromLatin1(screen->metaObject()->className()), QStringLiteral("morvik::") + c.screen);
    for (const QString& text : c.texts)
        EXPECT_TRUE(captureShows(*screen, text)) << text.toStdString();

    QVariantAnimation* loop = screen->loop();
    EXPECT_EQ(loop->state(), QAbstractAnimation::Running);
    EXPECT_EQ(loop->duration(), c.cycleMs);
    // In Qt a loop count of -1 means running until stopped, so the animation cannot end by itself.
    EXPECT_EQ(loop->loopCount(), -1);

    ASSERT_EQ(screen->actionButton()->text(), QString::fromLatin1(c.button));
    // The second press checks that the button still works after a confirmation. The snack bar is
    // fetched anew each time, as the first one may have been replaced.
    for (int press = 0; press < 2; ++press) {
        attendanceScreensClick(*screen->actionButton());
        SnackBar* shown = env.snackBar();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->message(), QString::fromLatin1(c.confirmation));
        EXPECT_EQ(shown->durationMs(), 4000);
        if (c.successColour) {
            EXPECT_EQ(shown->background(), ActiveTheme::data().erp.success);
        }
    }
    EXPECT_TRUE(env.storedAttendance().empty());

    screen->hide();
    EXPECT_EQ(loop->state(), QAbstractAnimation::Stopped);
    screen->show();
    EXPECT_EQ(loop->state(), QAbstractAnimation::Running);
    // currentLoop counts from 0, so a value below 1 shows that the animation began again and did
    // not resume in a later loop.
    EXPECT_LT(loop->currentLoop(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CaptureScreen,
    ::testing::Values(CaptureCase{"/dashboard/attendance/qr",
                                  "QRAttendanceScreen",
                                  {"Align QR code within frame"},
                                  "Simulate Scan",
                                  "Simulated QR Scan Processed",
                                  2000,
                                  true},
                      CaptureCase{"/dashboard/attendance/face",
                                  "FaceRecognitionScreen",
                                  {"Position face in the circle", "AI is scanning for biometrics..."},
                                  "Simulate Verification",
                                  "Simulated Face Auth Success",
                                  2000,
                                  true},
                      CaptureCase{"/dashboard/attendance/rfid",
                                  "RfidScanScreen",
                                  {"Tap RFID Card", "Place your card near the scanner."},
                                  "Simulate Tap",
                                  "RFID Card Read (Simulated)",
                                  1500,
                                  false},
                      CaptureCase{"/dashboard/attendance/gps",
                                  "GpsAttendanceScreen",
                                  {"Verifying Geofence...", "Ensuring you are within the school premises."},
                                  "Mark Attendance",
                                  "Location Verified (Simulated)",
                                  4000,
                                  false},
                      CaptureCase{
                          "/dashboard/attendance/biometric",
                          "BiometricSyncScreen",
                          {"Syncing with Biometric Device...", "Please wait while attendance logs are fetched."},
                          "Manual Sync",
                          "Sync Completed (Simulated)",
                          2000,
                          false}));

// With animations off nothing loops and every entrance is at rest at once.
TEST(CaptureScreenStill, NothingMovesWithAnimationsOff) {
    const bool animations = AnimationPolicy::enabled();
    AnimationPolicy::setEnabled(false);
    {
        // The switch is off before the harness builds the page, and the inner scope destroys the
        // harness before the setting is put back, so no widget of this test lives on under the
        // restored value.
        AttendanceScreensHarness env;
        env.go(QStringLiteral("/dashboard/attendance/qr"));
        auto* screen = qobject_cast<AttendanceCaptureScreen*>(env.window->currentPage());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->loop()->state(), QAbstractAnimation::Stopped);
        ASSERT_EQ(screen->entrances().size(), 3u);
        for (const EntranceAnimation* entrance : screen->entrances()) {
            // hasStarted together with a null animation tells an entrance that finished without
            // animating from one still waiting to begin.
            EXPECT_TRUE(entrance->hasStarted());
            EXPECT_EQ(entrance->animation(), nullptr);
        }
    }
    AnimationPolicy::setEnabled(animations);
}

} // namespace
} // namespace morvik
