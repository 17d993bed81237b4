// SPDX-License-Identifier: GPL-3.0-or-later

#include "EditHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vm {
namespace {

// State pairs an image with its model byte, and the defaulted equality compares both, so one check
// proves that undo or redo brought back every byte and the model together.
struct State {
    RadioImage image;
    std::uint8_t model = 0x31;
    friend bool operator==(const State&, const State&) = default;
};

// The image starts as a default RadioImage, and each listed byte is set in order, so a repeated
// address keeps its last value.
RadioImage imageWith(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    RadioImage image;
    for (const auto& [address, value] : bytes) {
        image.setByte(address, value);
    }
    return image;
}

TEST(EditHistory, UndoAndRedoRestoreImageAndModelExactly) {
    EditHistory history;
    State live{imageWith({{0x0000, 1}}), 0x31};
    // reset sets the start state, which is where the first undo returns and where canUndo becomes
    // false.
    history.reset(live.image, live.model);
    const State start = live;

    live.image.fill(0x1000, 32, 0xAB);  // a channel record
    // record returns true only when image or model differs from the state the history last holds;
    // the row given here (5) is what undoStep reports later.
    ASSERT_TRUE(history.record({EditKind::GridCell, 5, 1}, live.image, live.model));
    const State afterEdit = live;
    // A whole-image fill together with a model change makes one step, and undoing it has to
    // restore both the image and the model.
    live.image.fill(0x0000, kImageSize, 0x5A);  // a whole-image step with a model change
    live.model = 0x03;
    ASSERT_TRUE(history.record({EditKind::ModelChange}, live.image, live.model));
    const State afterModel = live;

    // undoStep describes the step the next undo would reverse and does not move the position.
    EXPECT_EQ(history.undoStep().kind, EditKind::ModelChange);
    ASSERT_TRUE(history.undo(live.image, live.model));
    EXPECT_EQ(live, afterEdit);
    EXPECT_EQ(history.undoStep().row, 5);
    ASSERT_TRUE(history.undo(live.image, live.model));
    EXPECT_EQ(live, start);
    EXPECT_FALSE(history.canUndo());
    // Undo at the start returns false and leaves the live state untouched.
    EXPECT_FALSE(history.undo(live.image, live.model));
    EXPECT_EQ(live, start);

    ASSERT_TRUE(history.redo(live.image, live.model));
    EXPECT_EQ(live, afterEdit);
    ASSERT_TRUE(history.redo(live.image, live.model));
    EXPECT_EQ(live, afterModel);
    EXPECT_FALSE(history.redo(live.image, live.model));
}

TEST(EditHistory, NothingChangedRecordsNothingAndANewStepDropsTheRedoSteps) {
    EditHistory history;
    State live;
    history.reset(live.image, live.model);
    // Nothing changed since reset, so record refuses and the step count stays 0.
    EXPECT_FALSE(history.record({EditKind::Scan}, live.image, live.model));
    EXPECT_EQ(history.stepCount(), 0U);

    live.image.setByte(0x03B0, 1);
    history.record({EditKind::Scan}, live.image, live.model);
    live.image.setByte(0x03B0, 2);
    history.record({EditKind::Scan}, live.image, live.model);
    // After this undo the second Scan step is only a redo step, and the TwoTone record below
    // discards it, leaving 2 steps: the first Scan and the TwoTone.
    history.undo(live.image, live.model);
    live.image.setByte(0x0300, 9);
    history.record({EditKind::TwoTone}, live.image, live.model);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.stepCount(), 2U);
    history.undo(live.image, live.model);
    // Undoing TwoTone clears 0x0300 but leaves 0x03B0 at 1, the value the earlier undo restored.
    EXPECT_EQ(live.image.byte(0x0300), 0);
    EXPECT_EQ(live.image.byte(0x03B0), 1);
}

TEST(EditHistory, ChangesMadeBetweenStepsBelongToTheStateTheyWereMadeIn) {
    EditHistory history;
    State live;
    history.reset(live.image, live.model);
    live.image.setByte(0x1000, 0x44);
    history.record({EditKind::GridCell, 1, 1}, live.image, live.model);
    // Neither write is recorded, yet redo must bring both back, so undo has to keep the live state
    // it leaves for a later redo.
    live.image.setByte(0x02C5, 0x00);  // a checkpoint's rewrite, recorded by no one
    live.image.setByte(0x1000, 0x45);
    const State pending = live;

    history.undo(live.image, live.model);
    EXPECT_EQ(live, State{});
    history.redo(live.image, live.model);
    EXPECT_EQ(live, pending);

    // Before the first step they become part of the start.
    EditHistory fresh;
    State other;
    fresh.reset(other.image, other.model);
    other.image.setByte(7, 7);
    // With no step there is nothing to undo, and the unrecorded byte stays as part of the start.
    EXPECT_FALSE(fresh.undo(other.image, other.model));
    EXPECT_EQ(other.image.byte(7), 7);
}

TEST(EditHistory, KeepsTheLastStepsAndTheSavedMark) {
    EditHistory history;
    State live;
    history.reset(live.image, live.model);
    EXPECT_TRUE(history.atSavedState());
    // Each of kStepLimit + 5 steps changes one byte at address i, so the history has to drop the
    // five oldest steps.
    for (int i = 1; i <= static_cast<int>(EditHistory::kStepLimit) + 5; ++i) {
        live.image.setByte(static_cast<std::size_t>(i), static_cast<std::uint8_t>(i));
        history.record({EditKind::GridCell, i % 200 + 1, 1}, live.image, live.model);
        EXPECT_FALSE(history.atSavedState());
    }
    EXPECT_EQ(history.stepCount(), EditHistory::kStepLimit);
    // This bound holds only if each one-byte step costs well under 8 bytes on average, far less
    // than a copy of the whole image.
    EXPECT_LT(history.storedBytes(), 8 * EditHistory::kStepLimit);
    history.markSaved();
    // After undoing every kept step, bytes 1 to 5 keep their values because their steps were
    // dropped, while byte 6 returns to 0.
    while (history.undo(live.image, live.model)) {
    }
    EXPECT_FALSE(history.atSavedState());
    for (std::size_t a = 1; a <= 5; ++a) {
        EXPECT_EQ(live.image.byte(a), a) << "the five oldest steps are gone: their changes stay";
    }
    EXPECT_EQ(live.image.byte(6), 0);
    // Redoing to the end reaches the marked state again, so atSavedState reads true once more.
    while (history.redo(live.image, live.model)) {
    }
    EXPECT_TRUE(history.atSavedState());

    // Leaving the saved state by a new step after undo loses the mark for good.
    history.undo(live.image, live.model);
    live.image.setByte(0x3000, 1);
    history.record({EditKind::Note}, live.image, live.model);
    history.undo(live.image, live.model);
    EXPECT_FALSE(history.atSavedState());
}

// Random steps, undos, redos and unrecorded changes against a list of whole states.
TEST(EditHistory, MatchesAListOfWholeStatesOverRandomUse) {
    // A fixed seed makes every run take the same sequence of actions.
    std::mt19937 random(20261215);
    EditHistory history;
    State live;
    history.reset(live.image, live.model);
    // The model keeps whole states, one more than the steps, and position indexes the current one.
    std::vector<State> states{live};
    std::size_t position = 0;
    auto change = [&](State& s) {
        const int kind = static_cast<int>(random() % 10);
        if (kind == 0) {
            s.model = static_cast<std::uint8_t>(random() % 64);
        } else if (kind == 1) {
            s.image.fill(0, kImageSize, static_cast<std::uint8_t>(random()));
        } else {
            for (int n = static_cast<int>(random() % 40); n >= 0; --n) {
                s.image.setByte(random() % kImageSize, static_cast<std::uint8_t>(random()));
            }
        }
    };
    for (int round = 0; round < 3000; ++round) {
        const int action = static_cast<int>(random() % 6);
        // In one round out of eight a change is made without recording it.
        if (random() % 8 == 0) {
            change(live);  // unrecorded: a later step takes it in, an undo or redo joins it to this state
        }
        // before includes any unrecorded change, and undo or redo stores it into the slot being
        // left, as the history must.
        const State before = live;
        bool moved = false;
        if (action <= 2) {
            change(live);
            if (history.record({EditKind::Paste}, live.image, live.model)) {
                // A recorded step drops the redo states, appends the new state, and removes the
                // oldest once there are more than kStepLimit + 1 states.
                states.resize(position + 1);
                states.push_back(live);
                ++position;
                if (states.size() > EditHistory::kStepLimit + 1) {
                    states.erase(states.begin());
                    --position;
                }
            }
        } else if (action <= 4) {
            if (history.undo(live.image, live.model)) {
                ASSERT_GT(position, 0U);
                states[position] = before;
                --position;
                moved = true;
            }
        } else if (history.redo(live.image, live.model)) {
            states[position] = before;
            ++position;
            moved = true;
        }
        ASSERT_EQ(history.position(), position) << "round " << round;
        ASSERT_EQ(history.stepCount() + 1, states.size()) << "round " << round;
        if (moved) {
            ASSERT_TRUE(live == states[position]) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace vm
