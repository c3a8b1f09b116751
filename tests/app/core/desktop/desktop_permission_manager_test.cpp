/*
 * Checks which permissions DesktopPermissionManager grants from a set of platform capabilities.
 * The file system and clipboard answers follow their capability flags; printing, network and
 * notifications are granted even when both flags are off, and camera and microphone are denied.
 * Each request returns its answer and also stores it, so statuses() gathers the answers of earlier
 * calls. The text forms of both enums are pinned at the end.
 */
#include "app/core/desktop/desktop_permission_manager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using enum DesktopPermission;
// Short names that keep the tables of expected answers readable; the permissions themselves come
// unqualified from the using enum above.
constexpr auto granted = DesktopPermissionStatus::granted;
constexpr auto denied = DesktopPermissionStatus::denied;

// The list passed to requestAll() in each case below. Camera and microphone are left out and have
// their own test.
const std::vector<DesktopPermission> startupPermissions{filesystem, clipboard, printing, network, notifications};

// One pair of capability flags with the answers expected for all of startupPermissions.
struct DesktopPermissionManagerPermissionCase {
    const char* name;
    bool fileSystem;
    bool clipboard;
    DesktopPermissionStatuses expected;
    // Makes a failing case print its name instead of the raw bytes of the struct.
    friend void PrintTo(const DesktopPermissionManagerPermissionCase& c, std::ostream* out) { *out << c.name; }
};

class DesktopPermissionDecision : public ::testing::TestWithParam<DesktopPermissionManagerPermissionCase> {};

TEST_P(DesktopPermissionDecision, FollowsTheFileSystemAndClipboardCapabilities) {
    // Starts from the Windows capabilities and overwrites just the two flags under test, so that
    // nothing else differs between the cases.
    auto capabilities = PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows);
    capabilities.fileSystem = GetParam().fileSystem;
    capabilities.clipboard = GetParam().clipboard;
    DesktopPermissionManager manager(capabilities);

    // On a new manager the returned answers and the stored ones must be equal, as nothing was
    // asked before.
    EXPECT_EQ(manager.requestAll(startupPermissions), GetParam().expected);
    EXPECT_EQ(manager.statuses(), GetParam().expected);
}

// No name generator is given, so the tests are numbered and the case names may contain spaces. The
// third case turns off one flag alone, which would show the two flags being mixed up: with
// fileSystem true and clipboard false, only the clipboard is denied.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopPermissionDecision,
                         ::testing::Values(DesktopPermissionManagerPermissionCase{"desktop grants all five",
                                                                                  true,
                                                                                  true,
                                                                                  {{filesystem, granted},
                                                                                   {clipboard, granted},
                                                                                   {printing, granted},
                                                                                   {network, granted},
                                                                                   {notifications, granted}}},
                                           DesktopPermissionManagerPermissionCase{"no file system or clipboard",
                                                                                  false,
                                                                                  false,
                                                                                  {{filesystem, denied},
                                                                                   {clipboard, denied},
                                                                                   {printing, granted},
                                                                                   {network, granted},
                                                                                   {notifications, granted}}},
                                           DesktopPermissionManagerPermissionCase{"clipboard alone missing",
                                                                                  true,
                                                                                  false,
                                                                                  {{filesystem, granted},
                                                                                   {clipboard, denied},
                                                                                   {printing, granted},
                                                                                   {network, granted},
                                                                                   {notifications, granted}}}));

TEST(DesktopPermissionManagerTest, NeverGrantsCameraOrMicrophoneAndKeepsEveryLatestAnswer) {
    DesktopPermissionManager manager(PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows));
    // Asked first so that the later requestAll() has an earlier answer it could wrongly throw
    // away.
    ASSERT_EQ(manager.request(network), granted);

    // The result covers only the permissions of this call; network is not in it although it was
    // answered before.
    EXPECT_EQ(manager.requestAll({camera, microphone}),
              (DesktopPermissionStatuses{{camera, denied}, {microphone, denied}}));
    // The stored answers add up over the calls: one from request() and two from requestAll() make
    // three.
    EXPECT_EQ(manager.statuses(),
              (DesktopPermissionStatuses{{network, granted}, {camera, denied}, {microphone, denied}}));
}

// Pins the text as enum name, dot, value name, so renaming an enumerator does not silently change
// it.
TEST(DesktopPermissionManagerTest, TextForms) {
    EXPECT_EQ(desktopPermissionText(filesystem), "DesktopPermission.filesystem");
    EXPECT_EQ(desktopPermissionText(notifications), "DesktopPermission.notifications");
    EXPECT_EQ(desktopPermissionText(microphone), "DesktopPermission.microphone");
    EXPECT_EQ(desktopPermissionStatusText(granted), "DesktopPermissionStatus.granted");
    EXPECT_EQ(desktopPermissionStatusText(denied), "DesktopPermissionStatus.denied");
}

} // namespace
} // namespace morvik
