#pragma once

namespace tolvane {

// How the positions of an interpolated run follow from one step to the next:
// evenly, or starting slowly, ending slowly, or both. Quadratic curves, so
// that no step overshoots either end.
enum class Easing { Linear, EaseIn, EaseOut, EaseInOut };

// The share of the way at the share of the run t (0 to 1); linear is t itself, exactly.
constexpr double eased(Easing easing, double t) {
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::EaseIn:
            return t * t;
        case Easing::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case Easing::EaseInOut:
            return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

}  // namespace tolvane
