// The preset text: writing, reading back, what it cannot carry, and the bundled defaults.
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsStrings.h"
#include "movies/ConversionPresets.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Taken from the class, so the expected texts follow it if the separator changes.
const QString kDelta = ConversionPresets::fieldSeparator();

// Gives each of the 26 written fields a value other than a new preset's (text instead of empty,
// True instead of False, -2 and 7 instead of 0), so a field that is lost or has moved shows in a
// comparison.
ConversionPresetPtr presetWithEveryField(const QString& name) {
    auto p = std::make_shared<ConversionPresetClass>();
    p->Name = name;
    p->FileSuffix = ".mkv";
    p->vCodec = "libx264";
    p->vBitrate = "2500";
    p->vWidth = "1280";
    p->vHeight = "720";
    p->aCodec = "ac3";
    p->aBitrate = "192";
    p->aSamplerate = "48000";
    p->VideoON = true;
    p->AudioON = true;
    p->KeepAspectRatio = true;
    p->aChannels = -2;
    p->Deinterlace = true;
    p->AddUseCode = true;
    p->ExtraCode = "-map 0 -c copy";
    p->TwoPass = true;
    p->h264Preset = 7;
    p->AllAudioTracks = true;
    p->RatioWidth = "16";
    p->RatioHeight = "9";
    p->StartPosition = "0:1:30";
    p->StartPositionEnabled = true;
    p->EndPosition = "1:0:0";
    p->EndPositionEnabled = true;
    p->CropString = "0:0:10:10";
    p->CropEnabled = true;
    return p;
}

// The category holds pointers to the caller's presets, not copies: one preset may stand in several
// categories, and a later change to it is seen in all of them.
ConvertContainerPtr presetCategory(const QString& name, QList<ConversionPresetPtr> presets) {
    auto c = std::make_shared<ConvertContainerClass>();
    c->Name = name;
    c->myPresets = presets;
    return c;
}

// PresetString() does not contain the name, so the name needs its own comparison.
void expectSamePreset(const ConversionPresetClass& a, const ConversionPresetClass& b) {
    EXPECT_EQ(a.PresetString(), b.PresetString());
    EXPECT_EQ(a.Name, b.Name);
}

TEST(ConversionPresetsTest, WritesTheFieldsInTheirOrder) {
    EXPECT_EQ(ConversionPresets::GetConvertPresetString({}), "");

    auto plain = std::make_shared<ConversionPresetClass>();
    plain->Name = "New";
    // Empty fields are written too, since a field is known by its place alone: 26 pieces, with
    // aChannels as the 12th and h264Preset as the 17th.
    const QString defaults = QStringList{"", "", "", "", "", "", "", "", "False", "False", "False", "0", "False",
                                         "False", "", "False", "0", "False", "", "", "", "False", "", "False", "",
                                         "False"}
                                 .join(kDelta);
    EXPECT_EQ(ConversionPresets::GetConvertPresetString({presetCategory("Video", {plain})}), "Video\rNew\r" + defaults);

    EXPECT_EQ(presetWithEveryField("x")->PresetString(),
              QStringList({".mkv", "libx264", "2500", "1280", "720", "ac3", "192", "48000", "True", "True", "True",
                           "-2", "True", "True", "-map 0 -c copy", "True", "7", "True", "16", "9", "0:1:30", "True",
                           "1:0:0", "True", "0:0:10:10", "True"})
                  .join(kDelta));

    // Separators: one between presets, one between categories, none at either end.
    const QString two = ConversionPresets::GetConvertPresetString(
        {presetCategory("A", {plain, plain}), presetCategory("B", {}), presetCategory("C", {plain})});
    // Category B has no presets but still writes its name and the CR, so it is not lost between A
    // and C.
    EXPECT_EQ(two, "A\rNew\r" + defaults + Globals::ConvertPresetSeparator() + "New\r" + defaults +
                       Globals::ConvertContainerSeparator() + "B\r" + Globals::ConvertContainerSeparator() +
                       "C\rNew\r" + defaults);
}

TEST(ConversionPresetsTest, ReadsBackWhatItWrote) {
    ConvertContainerList written{presetCategory("Video", {presetWithEveryField("One"), presetWithEveryField("Two")}),
                                 presetCategory("Audio", {presetWithEveryField("Three")})};
    // Makes the presets differ in more than their names. The emptied ExtraCode stands in the
    // middle of the text and must keep its place, or the fields after it would move up.
    written[0]->myPresets[1]->VideoON = false;
    written[1]->myPresets[0]->ExtraCode.clear();
    ConvertContainerList read;
    ConversionPresets::setConvertContainersFromPresetString(read, ConversionPresets::GetConvertPresetString(written),
                                                            false);
    // Stops here on a wrong count, because the loops below index both lists by it.
    ASSERT_EQ(read.size(), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(read[c]->Name, written[c]->Name);
        ASSERT_EQ(read[c]->myPresets.size(), written[c]->myPresets.size());
        for (int p = 0; p < read[c]->myPresets.size(); ++p)
            expectSamePreset(*read[c]->myPresets[p], *written[c]->myPresets[p]);
    }

    // Adding appends (the same text twice doubles every category); clearing replaces.
    ConversionPresets::setConvertContainersFromPresetString(read, ConversionPresets::GetConvertPresetString(written),
                                                            false);
    EXPECT_EQ(read.size(), 4);
    ConversionPresets::setConvertContainersFromPresetString(read, ConversionPresets::GetConvertPresetString(written),
                                                            true);
    EXPECT_EQ(read.size(), 2);
    ConversionPresets::setConvertContainersFromPresetString(read, QString(), false);
    EXPECT_EQ(read.size(), 2) << "an empty text adds nothing";
}

TEST(ConversionPresetsTest, WhatTheTextCannotCarry) {
    // A category without presets comes back with one empty preset.
    ConvertContainerList read;
    // The text is "Empty" and a CR with nothing after it, and that nothing is read as a preset
    // without name or fields.
    ConversionPresets::setConvertContainersFromPresetString(
        read, ConversionPresets::GetConvertPresetString({presetCategory("Empty", {})}), false);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->Name, "Empty");
    ASSERT_EQ(read[0]->myPresets.size(), 1);
    EXPECT_EQ(read[0]->myPresets[0]->Name, "");
    // Empty because no piece was there for it; a piece holding a blank gives "0:0:0", as the next
    // part shows.
    EXPECT_EQ(read[0]->myPresets[0]->StartPosition, "");

    // Line breaks inside a field are stored as blanks, so the fields after it survive.
    auto broken = presetWithEveryField("Own\ncode");
    // A CR also ends the category's and the preset's name in the text, so a raw one in a field
    // could be taken for such an end.
    broken->ExtraCode = "-vf yadif\r-map 0";
    broken->StartPosition = " ";
    // Reading with false appends, so the list has to be emptied between the parts.
    read.clear();
    ConversionPresets::setConvertContainersFromPresetString(
        read, ConversionPresets::GetConvertPresetString({presetCategory("Cat\rgory", {broken})}), false);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->Name, "Cat gory");
    const ConversionPresetClass& p = *read[0]->myPresets[0];
    EXPECT_EQ(p.Name, "Own code");
    EXPECT_EQ(p.ExtraCode, "-vf yadif -map 0");
    EXPECT_EQ(p.StartPosition, "0:0:0") << "a blank position reads as zero";
    // CropEnabled is the last of the 26 fields: if it is right, no field before it was split or
    // dropped.
    EXPECT_TRUE(p.CropEnabled);
    EXPECT_EQ(p.CropString, "0:0:10:10");

    // "∆" inside a field would shift the fields after it: such a preset is named unstorable.
    auto delta = presetWithEveryField("Fine");
    // An empty answer means that the text can hold the preset; otherwise it is the name of the
    // field in the way.
    EXPECT_EQ(delta->unstorableField(), "");
    delta->ExtraCode = "-metadata title=a" + kDelta + "b";
    EXPECT_EQ(delta->unstorableField(), "ExtraCode");
}

TEST(ConversionPresetsTest, ASeparatorInANameCannotSplitItsCategory) {
    const QString nul(QChar(0));
    // Written after its category's CR, the name would begin a preset separator.
    auto forged = presetWithEveryField(nul + "PRESET: " + nul + "Two");
    // The null characters are gone from both names after the trip while the rest stays, so "Three"
    // is still the second preset of the same category.
    const QString written = ConversionPresets::GetConvertPresetString(
        {presetCategory("Video" + nul, {forged, presetWithEveryField("Three")})});
    ConvertContainerList read;
    ConversionPresets::setConvertContainersFromPresetString(read, written, false);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->Name, "Video");
    ASSERT_EQ(read[0]->myPresets.size(), 2);
    EXPECT_EQ(read[0]->myPresets[0]->Name, "PRESET: Two");
    expectSamePreset(*read[0]->myPresets[1], *presetWithEveryField("Three"));

    // A file that holds such a separator reads as its presets, and they are what a save
    // writes.
    const QString file = "Video\r" + nul + "PRESET: " + nul + "Two\r.ts" + kDelta + "copy";
    // Here the separator follows the category's CR directly, so the piece before it is empty and
    // becomes a preset without a name.
    read.clear();
    ConversionPresets::setConvertContainersFromPresetString(read, file, false);
    ASSERT_EQ(read.size(), 1);
    ASSERT_EQ(read[0]->myPresets.size(), 2);
    EXPECT_EQ(read[0]->myPresets[0]->Name, "");
    EXPECT_EQ(read[0]->myPresets[1]->Name, "Two");
    EXPECT_EQ(read[0]->myPresets[1]->vCodec, "copy");
    // The second trip has to give the same two presets: the nameless one must not vanish in
    // writing, nor take the name or fields of "Two".
    ConvertContainerList again;
    ConversionPresets::setConvertContainersFromPresetString(again, ConversionPresets::GetConvertPresetString(read),
                                                            false);
    ASSERT_EQ(again.size(), 1);
    ASSERT_EQ(again[0]->myPresets.size(), 2);
    EXPECT_EQ(again[0]->myPresets[0]->Name, "");
    EXPECT_EQ(again[0]->myPresets[1]->Name, "Two");
    EXPECT_EQ(again[0]->myPresets[1]->FileSuffix, ".ts");
    EXPECT_EQ(again[0]->myPresets[1]->vCodec, "copy");
}

TEST(ConversionPresetsTest, FieldTextsOfOtherLengthsAndSpellings) {
    struct Case {
        const char* name;
        QStringList pieces;
    };
    // 14 fields: the rest keep the new preset's values; 30 fields: the extra ones are ignored.
    QStringList fourteen{".mp4", "libx264", "3000", "1280", "720", "aac", "160", "48000", "tRUE", "1", "yes",
                         "2 channels", "TRUE", "False"};
    // The 26 fields a preset writes, and four more after them.
    QStringList thirty = presetWithEveryField("x")->PresetString().split(kDelta);
    thirty << "extra" << "True" << "9" << "";
    ConversionPresetClass p;
    // The name is handed over apart from the text, so the first piece is already the suffix. The
    // blanks and the line feed around the text must not end up in the outer fields.
    p.setPresetFromString("Short", "  " + fourteen.join(kDelta) + " \n");
    EXPECT_EQ(p.Name, "Short");
    EXPECT_EQ(p.FileSuffix, ".mp4") << "the whole text is trimmed";
    EXPECT_TRUE(p.VideoON) << "True in any letter case";
    EXPECT_FALSE(p.AudioON) << "digits read False";
    EXPECT_FALSE(p.KeepAspectRatio);
    EXPECT_EQ(p.aChannels, 2) << "the leading number";
    EXPECT_TRUE(p.Deinterlace);
    EXPECT_FALSE(p.AddUseCode);
    // The 15th field, one past the end of the fourteen pieces, keeps what a new preset has.
    EXPECT_EQ(p.ExtraCode, "");
    EXPECT_EQ(p.StartPosition, "") << "no piece for it: not set";

    ConversionPresetClass q;
    q.setPresetFromString("Long", thirty.join(kDelta));
    // The lambda returns a shared pointer that is dereferenced at once; the temporary lives until
    // the whole call has ended, so the reference stays valid. The four extra pieces must leave no
    // trace in the text compared.
    expectSamePreset(q, *[] {
        auto f = presetWithEveryField("Long");
        return f;
    }());

    ConversionPresetClass r;
    // The 12th piece is aChannels and the 17th is h264Preset. A text without a leading number
    // gives 0, and a number too large for an int stops at the largest int, 2147483647, instead of
    // wrapping round.
    r.setPresetFromString("Numbers", QStringList({"", "", "", "", "", "", "", "", "", "", "", "abc", "", "", "", "",
                                                  "99999999999"})
                                         .join(kDelta));
    EXPECT_EQ(r.aChannels, 0);
    EXPECT_EQ(r.h264Preset, 2147483647);
}

TEST(ConversionPresetsTest, TheBundledDefaultsReadAndWriteUnchanged) {
    const QString text = DefaultConversionPresets_vltc();
    ASSERT_FALSE(text.isEmpty());
    ConvertContainerList read;
    ConversionPresets::setConvertContainersFromPresetString(read, text, false);
    EXPECT_EQ(read.size(), 3);
    for (const auto& c : read) {
        EXPECT_FALSE(c->Name.isEmpty());
        // The suffix is the first field, so an empty one would mean a preset without its fields.
        for (const auto& p : c->myPresets)
            EXPECT_FALSE(p->FileSuffix.isEmpty()) << c->Name.toStdString() << " / " << p->Name.toStdString();
    }
    // Compares the whole text, so the bundled defaults must be spelled as the writer spells them:
    // a flag in lower case would read well but come back as "True" and fail here.
    EXPECT_EQ(ConversionPresets::GetConvertPresetString(read), text);
}

} // namespace
