// The window tests run on Qt's offscreen platform, with message boxes printed on
// standard error so that nothing can block a test.
#include "platform/message_box.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    kv::platform::setMessageBoxHook(&kv::platform::messageBoxToStandardError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
