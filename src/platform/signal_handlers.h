#pragma once

namespace tobulletin {

/// Ignores SIGXFSZ, so that a write over the file-size limit fails with EFBIG and takes the
/// ordinary failure path instead of ending the process without a word.
void failWritesOverTheSizeLimit();

}  // namespace tobulletin
