/*
 * Checks the address of the upload page for a document kind and the buttons that start an upload.
 * The address takes its category from the kind, and the buttons know no address: each hands its
 * kind to a handler.
 */
#include "app/core/presentation/widgets/document_upload_buttons.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

TEST(DocumentUploadLocationTest, PhotosGoUnderIdentityTheRestUnderJoiningAndTheOwnerIsEncoded) {
    struct Case {
        QString kind;
        QString ownerId;
        QString location;
    };
    // An empty owner leaves the ownerId parameter out. The owner a&b=c has to arrive as a%26b%3Dc,
    // since a bare & would begin another query parameter.
    for (const Case& each : {
             Case{"ProfilePhoto", "s-1", "/dashboard/documents/upload?category=Identity&kind=ProfilePhoto&ownerId=s-1"},
             Case{"AadhaarCard", "s-1", "/dashboard/documents/upload?category=Joining&kind=AadhaarCard&ownerId=s-1"},
             Case{"BirthCertificate", "", "/dashboard/documents/upload?category=Joining&kind=BirthCertificate"},
             Case{"AadhaarCard", "a&b=c",
                  "/dashboard/documents/upload?category=Joining&kind=AadhaarCard&ownerId=a%26b%3Dc"},
         })
        EXPECT_EQ(documentUploadLocation(each.kind, each.ownerId), each.location) << each.kind.toStdString();
}

TEST(DocumentUploadButtonsTest, APressHandsOverItsKindAndWithoutAHandlerNothingStarts) {
    const std::vector<DocumentUploadChoice> choices{{"Profile Photo", "photo_camera", "ProfilePhoto"},
                                                    {"Aadhaar Card", "badge", "AadhaarCard"}};
    QStringList pressed;
    DocumentUploadButtons buttons(choices, [&pressed](const QString& kind) { pressed << kind; });
    // A button's object name is "upload" and its kind. The presses run against the order of the
    // list, so the kinds received follow the presses.
    buttons.findChild<QPushButton*>("uploadAadhaarCard")->click();
    buttons.findChild<QPushButton*>("uploadProfilePhoto")->click();
    EXPECT_EQ(pressed, QStringList({"AadhaarCard", "ProfilePhoto"}));

    // Without a handler both buttons still exist, and a click must simply return.
    DocumentUploadButtons inert(choices, nullptr);
    ASSERT_EQ(inert.findChildren<QPushButton*>().size(), 2);
    inert.findChild<QPushButton*>("uploadAadhaarCard")->click();
}

} // namespace
} // namespace morvik
