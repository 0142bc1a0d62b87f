// Editor commands on a full step list with the Qt window attached and
// repainted: each must fit in one 60 Hz frame (16.7 ms), and the slowest of
// them, Replace with a changed value, in 1.25 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"

namespace {

using tolvane::Form1;
using tolvane::kSteps;

// Members are built from top to bottom and destroyed in reverse: the form takes its platform from
// the fakes, and the window refers to the form, so this order must stay.
struct Editor {
    tolvane::test::FakePlatform fakes;
    Form1 form{fakes.platform};
    tolvane::gui::MainWindow window{form};

    explicit Editor(int lines) {
        window.show();
        fill(lines);
    }
    void fill(int lines) {
        // Tops the list up from its current count, so a list that is already long enough is left
        // alone. The last line is selected before each add, and i % 256 gives neighbouring lines
        // different values.
        for (int i = form.ListSequence.ListCount(); i < lines; ++i) {
            form.ListSequence.setListIndex(form.ListSequence.ListCount() - 1);
            form.CWSlide1[0].setValue(i % 256);
            form.CommandAdd.click();
        }
        settle();
    }
    // Delivers the pending events, repaints among them, so calling it inside the timed part counts
    // the drawing as well.
    static void settle() { QCoreApplication::processEvents(); }
};

template <typename Command, typename Restore>
void run(benchmark::State& state, int lines, Command command, Restore restore) {
    Editor e(lines);
    for (auto _ : state) {
        command(e.form);
        Editor::settle();
        // The restore and the repaint it causes run off the clock. Without the second settle, that
        // repaint would be charged to the next iteration's command.
        state.PauseTiming();
        restore(e);
        Editor::settle();
        state.ResumeTiming();
    }
}

void noRestore(Editor&) {}

void BM_Add(benchmark::State& s) {
    // Starts one line short of full, which leaves room for the timed add; the restore takes the
    // line out again.
    run(
        s, kSteps - 1, [](Form1& f) { f.CommandAdd.click(); },
        [](Editor& e) {
            e.form.CommandRem.click();
            e.form.ListSequence.setListIndex(100);
        });
}
void BM_Remove(benchmark::State& s) {
    run(
        s, kSteps, [](Form1& f) { f.CommandRem.click(); },
        [](Editor& e) {
            e.form.ListSequence.setListIndex(99);
            e.form.CommandAdd.click();
            e.form.ListSequence.setListIndex(100);
        });
}
void BM_Replace(benchmark::State& s) {
    run(
        s, kSteps - 1,
        [](Form1& f) {
            f.ListSequence.setListIndex(100);
            f.CommandReplace.click();
        },
        noRestore);
}
// A value that differs each time, so that the list's line and the window change as a user's edit changes
// them.
void BM_ReplaceChangedValue(benchmark::State& s) {
    // Lives outside the command so that it goes on counting between iterations: 1, 2, up to 255,
    // then 0, never the same value twice running.
    int value = 0;
    run(
        s, kSteps - 1,
        [&value](Form1& f) {
            f.ListSequence.setListIndex(100);
            f.CWSlide1[3].setValue(++value % 256);
            f.CommandReplace.click();
        },
        noRestore);
}
void BM_StepForward(benchmark::State& s) {
    // Nothing is restored, so each click goes on from where the last one left the selection.
    run(
        s, kSteps, [](Form1& f) { f.CommandUp.click(); }, noRestore);
}
void BM_SetResetBreak(benchmark::State& s) {
    run(
        s, kSteps,
        [](Form1& f) {
            f.ListSequence.setListIndex(100);
            f.CommandBrk.click();
        },
        noRestore);
}
void BM_ResetAllBreak(benchmark::State& s) {
    run(
        s, kSteps, [](Form1& f) { f.CommandResBrk.click(); },
        [](Editor& e) {
            e.form.ListSequence.setListIndex(100);
            e.form.CommandBrk.click();
        });
}
void BM_SwitchSequence(benchmark::State& s) {
    Editor e(kSteps);
    e.form.CommandMoreSeq.click();
    e.fill(kSteps);
    // The fill leaves the second sequence showing, so the first timed click must go down; after
    // that the direction alternates between two filled sequences.
    bool up = false;
    for (auto _ : s) {
        (up ? e.form.CommandMoreSeq : e.form.CommandLessSeq).click();
        Editor::settle();
        up = !up;
    }
}
void BM_Drag(benchmark::State& s) {
    run(
        s, kSteps,
        [](Form1& f) {
            // The index moves from the first line to the last while the button is down, the
            // longest drag the list allows.
            f.ListSequence.setListIndex(0);
            f.ListSequence.mouseDown();
            f.ListSequence.setListIndex(kSteps - 1);
            f.ListSequence.mouseUp();
        },
        noRestore);
}
void BM_ClearSequence(benchmark::State& s) {
    run(
        s, kSteps, [](Form1& f) { f.CommandClear.click(); }, [](Editor& e) { e.fill(kSteps); });
}

BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceChangedValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetResetBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAllBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchSequence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag)->Unit(benchmark::kMillisecond);
// The count is fixed because each untimed restore refills the whole list click by click; a count
// chosen from the short timed part alone would make the run very long.
BENCHMARK(BM_ClearSequence)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
