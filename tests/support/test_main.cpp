// The main of every test executable: a Qt application on the offscreen platform, then GoogleTest.
#include "app/shell/collection_specs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program does at start-up: the deletions of the collections the desks download are logged.
    morvik::installCollectionSpecs();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
