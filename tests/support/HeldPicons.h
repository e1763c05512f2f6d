#pragma once
// The picon editor's work held in a test: a pngquant that waits for the test, pictures that keep
// a transfer going, and the editor working with the emulator.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "picons/wPiconEditor.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"

// Writes a pngquant at path that, called as "pngquant -- picon.png", waits until the file gate
// exists, then writes picon-fs8.png beside the picture.
inline void writeHeldPngquant(const QString& path, const QString& gate) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nwhile [ ! -e '" + gate.toUtf8() +
            "' ]; do sleep 0.05; done\n"
            "cp \"$2\" \"${2%.png}-fs8.png\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A picture of random pixels: no compression takes it much smaller.
inline QImage noisePicture(int width, int height, quint32 seed) {
    QImage noise(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    return noise;
}

// The picon editor with the emulator as the current receiver, its picons in the usual folder: a
// message of the editor fails the test, its questions and sheets are answered yes.
inline void aimPiconEditorAt(const FakeBox& box) {
    aimAtFakeBox(box, "Test box", "enigma2");
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    h.message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    h.askYesNo = [](const QString&) { return true; };
    h.uploadDownloadSheet = [](bool) { return true; };
}

// The picon editor's hooks set afresh for a test: its messages noted in messages, its questions and
// sheets answered yes, neither Option nor Shift held. The hooks, for the test's own.
inline wPiconEditor::Hooks& answeredPiconEditor(QStringList& messages) {
    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    h = wPiconEditor::Hooks();
    h.askYesNo = [](const QString&) { return true; };
    h.message = [&messages](const QString& m) { messages << m; };
    h.optionKey = [] { return false; };
    h.shiftKey = [] { return false; };
    h.uploadDownloadSheet = [](bool) { return true; };
    return h;
}
