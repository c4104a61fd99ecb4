#pragma once

// Random sessions through the real window: a seeded list of actions as a user makes them, each
// followed by checks of what must hold whatever was done. A list can be replayed as it is, or
// any part of it, which is how a failing session is shortened.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lupora::testing {

// One thing the user does. Places are given as fractions of the picture (from a little outside
// it to a little beyond), or aimed at a part of a pair when the work has one, so that an action
// means the same thing whatever came before it.
struct SessionAction {
    enum Kind {
        Zoom,       // the slider to `value`
        Press,      // a press with action `value` (0 to 2) of actionGroup
        Drag,       // "Déplacer ou agrandir les cercles": press, moves, release
        Pointer,    // the pointer moves over the view (the entry's preview)
        Colour,     // the colour list to entry `value` (an unlisted colour when negative)
        PenWidth,   // the pen width field to `value`
        Undo,       // `variant` 0: Ctrl+Z, 1: the button
        Redo,       // `variant` 0: Ctrl+Y, 1: Ctrl+Maj+Z, 2: the button
        Escape,     // abandons the pair being entered (or a drag)
        Backspace,  // takes back the last press of the pair being entered
        // The four commands, by their button (`variant` 0) or their shortcut (1: Ctrl+O,
        // Ctrl+S, Ctrl+E, Ctrl+I).
        Open,    // "Ouvrir une image" on input `value`
        Save,    // "Enregistrer l'image finale" to target `value`
        Export,  // "Exporter un fichier modifiable" to target `value`
        Import,  // "Importer un fichier modifiable" of archive `value`
        // The zoom from the keyboard or the wheel: `variant` 0 Ctrl+wheel by `value` notches,
        // 1 Ctrl+plus, 2 Ctrl+minus, 3 Ctrl+0, 4 Ctrl+=.
        ZoomKeys,
        Resize,    // the window to `value` x `variant` pixels
        Drop,      // a file dropped on the window: input `value` (`variant` 0), or archive
                   // `value` as Import has them (`variant` 1)
        Language,  // French to English or back, as "Langue" does
        // An export (`variant` 0) or an import (1) whose progress box is cancelled `value`
        // milliseconds after the work starts; it may end first.
        Cancel,
        // The selected callout in "Déplacer ou agrandir les cercles", once pair `pair` (modulo
        // the count) is selected by a press on its part `part`: `variant` 0 types text `value`
        // of a table of good and bad texts in field 8 `y`; 1 a shape, 2 a sampling
        // (`value`), 3 Tab, 4 an arrow key (`value` 0 to 3, Maj with `shift`), 5 Suppr
        // (answered `yes`), 6 the lock turned over.
        Inspect,
    };
    Kind kind = Zoom;
    int value = 0;
    int variant = 0;
    // Where: a fraction of the picture (0 to 1, a little beyond to press outside it), or aimed
    // at pair `pair` (modulo the count) part `part` when `aimed` and the work has pairs.
    double x = 0, y = 0;
    bool aimed = false;
    int pair = 0;
    int part = 0;  // 0 small centre, 1 small outline, 2 big centre, 3 big outline
    // Drag: the moves, as offsets in view pixels from the press; Shift held; what interrupts it
    // before the release (0 nothing, 1 Escape, 2 Ctrl+Z).
    std::vector<std::pair<int, int>> moves;
    bool shift = false;
    int interrupt = 0;
    // The answers: deletion (yes/no), replacing a file (yes/no), and the picture dialog's steps
    // for each showing (see describe()).
    bool yes = true;
    std::vector<int> dialogSteps;
};

// The session's actions from a seed: the same seed gives the same list.
std::vector<SessionAction> randomActions(std::uint32_t seed, int count);

// One action as a line a person reads.
std::string describe(const SessionAction& action);
// Numbered lines, one per action.
std::string describe(const std::vector<SessionAction>& actions);

// The first check that failed: after which action, and what.
struct SessionFailure {
    int action = 0;  // index in the list replayed
    std::string what;
};

// Runs the actions in one window, every path inside one fresh temporary folder, checking after
// each. Needs a QApplication. Stops at the first failure.
std::optional<SessionFailure> runSession(const std::vector<SessionAction>& actions);

// A shorter list of the indices `kept` that still fails (delta debugging: chunks of them
// removed, halves first then smaller ones, as long as `fails` says the rest still fails).
// `fails` is never asked about `kept` itself, which fails.
std::vector<int> shortenFailing(std::vector<int> kept,
                                const std::function<bool(const std::vector<int>&)>& fails);

}  // namespace lupora::testing
