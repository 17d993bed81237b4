// SPDX-License-Identifier: GPL-3.0-or-later

// The real dialogs, opened on seeded images and closed with a click on OK, leave exactly the
// bytes their untouched open-and-OK gives with the pure codecs (EditorRoundTrips.h), which the
// pure suite proves stable over many more images.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <cctype>
#include <functional>
#include <memory>

#include "CallListDialog.h"
#include "ChannelEditDialog.h"
#include "DtmfDialog.h"
#include "EditorRoundTrips.h"
#include "EmergencyDialog.h"
#include "FiveToneDialog.h"
#include "FunctionSetupDialog.h"
#include "KeyLockDialog.h"
#include "ScanDialog.h"
#include "ScriptedPrompter.h"
#include "TwoToneDialog.h"

namespace vm::test {
namespace {

constexpr int kImages = 30;

// Shows a dialog the way the user meets it and presses its OK button with the mouse.
void OpenAndClickOk(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

const EditorCase& Editor(std::string_view name) {
    static const std::vector<EditorCase> editors = Editors();
    for (const EditorCase& editor : editors) {
        if (editor.name == name) {
            return editor;
        }
    }
    throw std::invalid_argument("no such editor");
}

// A seeded image for a dialog, random or biased like the pure suite's, prepared as that suite prepares it.
RadioImage ImageFor(const EditorCase& editor, unsigned seed) {
    RadioImage image = RandomImage(seed, ModelFor(seed));
    if (seed % 2 == 1 && editor.bias) {
        std::mt19937 random(seed);
        editor.bias(image, random);
    }
    if (editor.prepare) {
        editor.prepare(image);
    }
    return image;
}

struct DialogCase {
    const char* editor;
    /** Opens the dialog over the configuration, for the image's variant, presses OK and stores what it gives. */
    std::function<void(Configuration&, int variant, Prompter&)> run;
    /** The variant the dialog is opened with for an image (the group shown, the row edited). */
    int (*variantOf)(unsigned seed) = [](unsigned) { return 0; };
    /** What the pure path does for that variant, when it is more than the editor's own open-and-OK. */
    std::function<void(RadioImage&, int variant)> expected = nullptr;
    /** Whether an image holds something for the dialog to show, where that is not a given. */
    bool (*holdsData)(const RadioImage&, int variant) = nullptr;
};

void PrintTo(const DialogCase& dialog, std::ostream* out) { *out << dialog.editor; }

const TextContext& English() {
    static const TextContext context(Language::English);
    return context;
}

// A dialog that edits a copy of the configuration: after OK its copy is the result.
template <typename Dialog>
std::function<void(Configuration&, int, Prompter&)> Plain() {
    return [](Configuration& config, int, Prompter&) {
        Dialog dialog(config, English());
        OpenAndClickOk(dialog);
        config = dialog.configuration();
    };
}

template <typename Dialog>
std::function<void(Configuration&, int, Prompter&)> WithPrompter() {
    return [](Configuration& config, int, Prompter& prompter) {
        Dialog dialog(config, English(), prompter);
        OpenAndClickOk(dialog);
        config = dialog.configuration();
    };
}

std::vector<DialogCase> Dialogs() {
    return {
        {"function setup", Plain<FunctionSetupDialog>()},
        {"key lock", Plain<KeyLockDialog>()},
        {"scan", Plain<ScanDialog>()},
        {"emergency", Plain<EmergencyDialog>()},
        {"DTMF",
         [](Configuration& config, int, Prompter& prompter) {
             int lastMemory = 0;
             DtmfDialog dialog(config, English(), prompter, lastMemory);
             OpenAndClickOk(dialog);
             config = dialog.configuration();
         }},
        {"2-tone", Plain<TwoToneDialog>()},
        {"call list",
         [](Configuration& config, int, Prompter& prompter) {
             QString noteFileName;
             CallListDialog dialog(config, English(), prompter, noteFileName);
             OpenAndClickOk(dialog);
             config = dialog.configuration();
         }},
        // The group list shows group 0 on opening; another group chosen before OK is saved by OK.
        {"5-tone",
         [](Configuration& config, int group, Prompter& prompter) {
             FiveToneDialog dialog(config, English(), prompter);
             if (group != 0) {
                 auto* groups = dialog.findChild<QComboBox*>(QStringLiteral("infoGroupNumberList"));
                 ASSERT_NE(groups, nullptr);
                 groups->setCurrentIndex(group);
             }
             OpenAndClickOk(dialog);
             config = dialog.configuration();
         },
         [](unsigned seed) { return static_cast<int>(seed % FiveToneInfoGroup::kGroups); },
         [](RadioImage& image, int group) {
             FiveToneOk(image);
             ShownGroup(image, group).encode(image, group);
         }},
        // Variant v edits grid row v + 1, as in the pure suite.
        {"channel edit",
         [](Configuration& config, int v, Prompter& prompter) {
             const int row = v + 1;
             ChannelEditDialog dialog(ChannelEditValue::decode(config, row), config, English(), row, prompter);
             OpenAndClickOk(dialog);
             dialog.value().encode(config, row);
         },
         // Rows of all kinds: memory channels, PA, PB and the VFO.
         [](unsigned seed) {
             return seed % 4 == 0 ? kChannelRows - 1 - static_cast<int>(seed / 4 % 3) : static_cast<int>(seed % 200);
         },
         nullptr,
         // A row without a channel opens blank and its OK stores the row empty.
         [](const RadioImage& image, int v) { return ChannelRecord(image, v + 1)[0] != 0x00; }},
    };
}

class DialogStability : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogStability, OkGivesTheBytesOfThePurePath) {
    const DialogCase& dialog = GetParam();
    const EditorCase& editor = Editor(dialog.editor);
    ScriptedPrompter prompter;
    int withData = 0;
    for (int i = 0; i < kImages; ++i) {
        const auto seed = static_cast<unsigned>(0xD1A10000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RadioImage image = ImageFor(editor, seed);
        const int variant = dialog.variantOf(seed);
        withData += dialog.holdsData && dialog.holdsData(image, variant) ? 1 : 0;

        RadioImage expected = image;
        if (dialog.expected) {
            dialog.expected(expected, variant);
        } else {
            editor.openAndOk(expected, variant);
        }

        Configuration config = StateFor(image);
        dialog.run(config, variant, prompter);
        ASSERT_EQ(FirstDifference(config.image(), expected), "") << dialog.editor << ", variant " << variant;
    }
    EXPECT_TRUE(prompter.messages.empty()) << "an untouched OK asks nothing";
    if (dialog.holdsData) {
        EXPECT_GE(withData, kImages / 4) << "too few images give the dialog something to show";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogStability, ::testing::ValuesIn(Dialogs()),
                         [](const ::testing::TestParamInfo<DialogCase>& row) {
                             std::string name;
                             for (const char c : std::string(row.param.editor)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vm::test
