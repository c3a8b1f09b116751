/*
 * Checks which message templates messageTemplatesProvider gives a signed-in user. Both tests write
 * documents straight into message_templates, then compare the names the provider gives with the
 * stored or the built-in ones. A template stored after the provider has been read needs an
 * invalidate before the next read, while one stored before the first read does not.
 */
#include "app/features/communication/presentation/communication_config_providers.h"

#include "support/ruled_signed_in_container.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

namespace morvik {
namespace {

class TemplatesSession : public testing::RuledSignedInContainer {
public:
    explicit TemplatesSession(AppUser user) : RuledSignedInContainer(std::move(user)) { start({}); }

    // The names of the templates the provider gives, read while watched.
    QStringList templateNames() {
        // The subscription has to live until the function returns, so that the provider stays
        // watched while the event loop below finishes its load.
        const Subscription watching = container().watch(messageTemplatesProvider, [](const auto&) {});
        // At most 1000 turns, so a provider that stays loading ends in "no list" and fails the
        // comparison instead of hanging the run.
        for (int turn = 0; container().read(messageTemplatesProvider).isLoading() && turn < 1000; ++turn)
            QCoreApplication::processEvents();
        const AsyncValue<std::vector<MessageTemplate>> templates = container().read(messageTemplatesProvider);
        if (!templates.hasValue()) return {QStringLiteral("no list")};
        QStringList names;
        for (const MessageTemplate& read : templates.value())
            names << read.name;
        return names;
    }
    void storeTemplate(const QString& documentId, const DocumentMap& data) {
        ASSERT_TRUE(service().collection("message_templates").doc(documentId).set(data));
    }
};

QStringList builtInTemplateNames() {
    QStringList names;
    for (const MessageTemplate& builtIn : DefaultMessageTemplates::all())
        names << builtIn.name;
    return names;
}

TEST(MessageTemplatesProvider, GivesTheTemplatesOfTheSchoolInEffect) {
    TemplatesSession teacher(AppUser{.uid = "t-a", .role = UserRole::teacher, .schoolId = QStringLiteral("school-a")});
    EXPECT_EQ(teacher.templateNames(), builtInTemplateNames()) << "none seeded";
    teacher.storeTemplate("school-a__own", {{"schoolId", "school-a"}, {"id", "own"}, {"name", "Ours"}});
    teacher.storeTemplate("school-b__own", {{"schoolId", "school-b"}, {"id", "own"}, {"name", "Theirs"}});
    // The first templateNames() call already made the provider load the built-in list; without
    // this the stored templates might not be read.
    teacher.container().invalidate(messageTemplatesProvider);
    EXPECT_EQ(teacher.templateNames(), QStringList{"Ours"});
}

TEST(MessageTemplatesProvider, WithoutASchoolOnlyTheSuperAdministratorReadsThePlatformsTemplates) {
    const std::vector<std::tuple<const char*, UserRole, QStringList>> readers{
        {"the super administrator", UserRole::superAdmin, QStringList{"Platform wording"}},
        {"an administrator without a school", UserRole::schoolAdmin, builtInTemplateNames()},
    };
    for (const auto& [name, role, expected] : readers) {
        TemplatesSession session(AppUser{.uid = "u-1", .role = role});
        // The document carries no schoolId, which makes it the platform's own; the administrator
        // without a school must still get the built-in names.
        session.storeTemplate("sms_otp", {{"id", "sms_otp"}, {"name", "Platform wording"}});
        EXPECT_EQ(session.templateNames(), expected) << name;
    }
}

} // namespace
} // namespace morvik
