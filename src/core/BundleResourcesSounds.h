#pragma once
#include <QString>
#include <utility>

// One sound of the bundle. Playing runs the sound player (ffplay by default) in the
// background; a sound that did not load plays nothing.
class Sound {
public:
    Sound() = default;
    explicit Sound(QString file) : m_file(std::move(file)) {}

    bool isNull() const { return m_file.isEmpty(); }
    QString file() const { return m_file; }
    // Starts playing and returns at once. False when nothing could be played.
    bool Play() const;

private:
    QString m_file;
};

// The two sounds, sought once per run. A missing file gives a silent sound.
Sound GlassSound();
Sound PlopSound();

namespace BundleResources {
// A sound of the bundle by file name, kept like the accessors keep theirs.
Sound sound(const QString& file);
} // namespace BundleResources
