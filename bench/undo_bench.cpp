// Undo and redo on a full store (16 sequences of 256 steps) with the Qt window
// attached and repainted: each must take at most 2.5 ms. And the memory that
// 100 levels of edits of the whole store hold: at most 8 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <cstdint>

#include "app/form1.h"
#include "editor/edit_history.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"
#include "support/form_helpers.h"

namespace {

using tolvane::Form1;
using tolvane::kChannels;
using tolvane::kSequences;
using tolvane::kSteps;
using tolvane::SequenceStore;

// Every step different from the last and from every other store made.
SequenceStore fullStore(std::uint32_t seed) {
    SequenceStore store;
    std::uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (int s = 0; s < kSequences; ++s) {
        store.SeqStepCount[s] = kSteps;
        for (int j = 0; j < kSteps; ++j) {
            for (int c = 0; c < kChannels; ++c)
                store.SeqData[s].Positions[j][c] = static_cast<std::uint8_t>(next());
            store.SeqData[s].Durations[j] = static_cast<std::int16_t>(20 + next() % 5000);
        }
    }
    return store;
}

struct Editor {
    tolvane::test::FakePlatform fakes;
    Form1 form{fakes.platform};
    tolvane::gui::MainWindow window{form};

    Editor() {
        window.show();
        form.replaceStore(fullStore(1));
        settle();
    }
    static void settle() { QCoreApplication::processEvents(); }
};

enum class Timed { Undo, Redo };

// `command` leads from the base state to the edited one; only the undo (or
// the redo) is timed, the way back to where it starts is not.
template <typename Command>
void undoRedo(benchmark::State& state, Timed timed, Command command) {
    Editor e;
    e.form.ListSequence.setListIndex(100);
    if (timed == Timed::Redo) {
        command(e);
        e.form.Undo.click();
        Editor::settle();
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (timed == Timed::Undo) {
            command(e);
            Editor::settle();
        }
        state.ResumeTiming();
        (timed == Timed::Undo ? e.form.Undo : e.form.Redo).click();
        Editor::settle();
        if (timed == Timed::Redo) {
            state.PauseTiming();
            e.form.Undo.click();
            Editor::settle();
            state.ResumeTiming();
        }
    }
}

// Sequence 0 one step short of full, so that Add has room.
void add(Editor& e) {
    if (e.form.ListSequence.ListCount() == kSteps) {
        e.form.CommandRem.click();
        e.form.ListSequence.setListIndex(100);
    }
    e.form.CommandAdd.click();
}
void clearAll(Editor& e) { e.form.CommandClearAll.click(); }
void load(Editor& e) { e.form.replaceStore(fullStore(2)); }

void BM_UndoAdd(benchmark::State& s) { undoRedo(s, Timed::Undo, add); }
void BM_RedoAdd(benchmark::State& s) { undoRedo(s, Timed::Redo, add); }
void BM_UndoClearAll(benchmark::State& s) { undoRedo(s, Timed::Undo, clearAll); }
void BM_RedoClearAll(benchmark::State& s) { undoRedo(s, Timed::Redo, clearAll); }
void BM_UndoLoad(benchmark::State& s) { undoRedo(s, Timed::Undo, load); }
void BM_RedoLoad(benchmark::State& s) { undoRedo(s, Timed::Redo, load); }

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The worst case: every level a different full store, as 100 loads of
// different files leave it. Counted as the allocator sees it.
void BM_HundredLevelsOfFullStoreEdits(benchmark::State& state) {
    std::size_t held = 0;
    for (auto _ : state) {
        Editor e;
        const std::size_t before = heapInUse();
        for (int level = 0; level < tolvane::EditHistory::kLevels; ++level)
            e.form.replaceStore(fullStore(100 + level));
        Editor::settle();
        held = heapInUse() - before;
    }
    state.counters["MB"] = static_cast<double>(held) / (1024 * 1024);
}

BENCHMARK(BM_UndoAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoClearAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoClearAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredLevelsOfFullStoreEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
