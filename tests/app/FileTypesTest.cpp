/*
 * Checks two sets of file types, first as plain values and then against real entries on disk. A
 * set travels as one string of type names, each closed by a semicolon; the same string is what the
 * filter and acceptance calls take, so a wrong name or order in it reaches them too. The matching
 * checks share one temporary directory, removed with its contents when the test ends.
 */
#include "app/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileTypes, SetsInDeclarationOrder) {
    EXPECT_EQ(FileTypes1::All(), QString("Any;e2Plugin;MacApps;TextTXT;FtpDrag;BoxProfiles;ConvertPreset;"
                                         "special/folder;MovieDrag;image/png;image/gif;"));
    EXPECT_EQ(FileTypes_Pictures::All(),
              QString("image/jpeg;image/png;image/gif;image/pict;image/tiff;image/psd;"
                      "image/x-bmp;image/jpeg2000;"));
    EXPECT_EQ(QString(FileTypes1::BoxProfiles()), QString("BoxProfiles"));
    EXPECT_EQ(FileTypes1::BoxProfiles().MacType, QString("VlbP"));
    EXPECT_EQ(FileTypes1::ConvertPreset().MacCreator, QString("Vlt2"));
    EXPECT_EQ(FileTypes1::FtpDrag().MacType, QString("dFTP"));
    EXPECT_EQ(FileTypes1::MovieDrag().MacType, QString("dMOV"));
    // Both sets declare PNG and GIF alike.
    const auto same = [](const FileType& a, const FileType& b) {
        return a.Name == b.Name && a.Extensions == b.Extensions && a.MacType == b.MacType &&
               a.MacCreator == b.MacCreator;
    };
    // The indexes follow the order of the string above: image/jpeg is 0, image/png 1, image/gif 2.
    EXPECT_TRUE(same(FileTypes1::Png(), FileTypes_Pictures::members()[1]));
    EXPECT_TRUE(same(FileTypes1::ImageGif(), FileTypes_Pictures::members()[2]));
}

TEST(FileTypes, FiltersAndMatchingByExtension) {
    EXPECT_EQ(FileTypes1::BoxProfiles().nameFilter(), QString("Box Profiles (*.vlt)"));
    EXPECT_EQ(FileTypes1::ConvertPreset().nameFilter(), QString("Conversion Presets (*.vltc)"));
    EXPECT_EQ(FileTypes::nameFilters("image/jpeg").first(),
              QString("JPEG pictures (*.jfif *.jpe *.jpeg *.jpg)"));
    // Eight types give nine filters, so the list holds one entry beyond those of the types.
    EXPECT_EQ(FileTypes::nameFilters(FileTypes_Pictures::All()).size(), 9);

    QTemporaryDir dir;
    // Creates the file empty, so its content cannot decide a match.
    const auto file = [&](const QString& name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return QFileInfo(f.fileName());
    };
    const QFileInfo vlt = file("Box Profiles.vlt"), vltc = file("presets.VLTC"), png = file("logo.png"),
                    other = file("notes.doc");
    QDir(dir.path()).mkdir("folder");
    const QFileInfo folder(dir.filePath("folder"));

    EXPECT_TRUE(FileTypes1::BoxProfiles().matches(vlt));
    // The whole extension counts: "vltc" begins with "vlt" but is another type.
    EXPECT_FALSE(FileTypes1::BoxProfiles().matches(vltc));
    // Case does not count: "VLTC" meets *.vltc.
    EXPECT_TRUE(FileTypes1::ConvertPreset().matches(vltc));
    EXPECT_TRUE(FileTypes::accepts(FileTypes1::All(), folder));
    EXPECT_TRUE(FileTypes::accepts(FileTypes1::All(), other)); // through "Any"
    EXPECT_TRUE(FileTypes::accepts(FileTypes_Pictures::All(), png));
    EXPECT_FALSE(FileTypes::accepts(FileTypes_Pictures::All(), other));
    // The picture set has no "special/folder" entry to let a folder in.
    EXPECT_FALSE(FileTypes::accepts(FileTypes_Pictures::All(), folder));
    EXPECT_TRUE(FileTypes::accepts("special/folder", folder));
    EXPECT_FALSE(FileTypes::accepts("special/folder", png));
}
