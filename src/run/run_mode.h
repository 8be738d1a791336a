#pragma once

namespace tobulletin {

/// What a run does with the bulletins it has made.
enum class RunMode {
  replace,        // puts them in place of last night's: the nightly job
  check,          // writes nothing, and says where each file would go
  previewColour,  // writes nothing, and shows the colour bulletin on standard output
  previewPlain,   // as previewColour, for the plain bulletin
};

/// Whether a run in `mode` has the sysop at the keyboard: one that writes nothing (a check, a
/// preview) shows no progress, and its failure is the cause line alone, with no bell and no
/// pause.
constexpr bool sysopAtTheKeyboard(RunMode mode) {
  return mode != RunMode::replace;
}

}  // namespace tobulletin
