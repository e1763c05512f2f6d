#pragma once
// A bundle folder of the test's own, set up and taken down around each test.
#include "core/BundleResourcesState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class BundleFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELTRANO_RESOURCES", m_dir.path().toUtf8());
        BundleResources::reset();
    }
    void TearDown() override {
        qunsetenv("VELTRANO_RESOURCES");
        BundleResources::reset();
    }
    QString bundle() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeImage(const QString& name, const QImage& image) const {
        ASSERT_TRUE(image.save(path(name), name.endsWith(".gif") ? "PNG" : nullptr));
    }
    // Points the accessors at a folder that does not exist.
    void useMissingBundle() const { qputenv("VELTRANO_RESOURCES", (m_dir.path() + "/nowhere").toUtf8()); }

private:
    QTemporaryDir m_dir;
};
