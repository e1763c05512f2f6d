// Test main: an offscreen QApplication, private config and temp folders per test binary.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(true);
    if (qEnvironmentVariableIsEmpty("VELTRANO_CONFIG_DIR"))
        qputenv("VELTRANO_CONFIG_DIR", (home.path() + "/config").toUtf8());
    if (qEnvironmentVariableIsEmpty("VELTRANO_TEMP_ROOT"))
        qputenv("VELTRANO_TEMP_ROOT", (home.path() + "/tmp").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Veltrano");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
