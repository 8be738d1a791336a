#pragma once

#include <signal.h>

namespace tobulletin {

/// Ignores SIGXFSZ, so that a write over the file-size limit fails with EFBIG and takes the
/// ordinary failure path instead of ending the process without a word.
void failWritesOverTheSizeLimit();

/// On SIGTERM, SIGINT and SIGHUP the process stops the child it waits for, removes the files it
/// has made and not finished (interruptCleanup), writes "<program>: stopped by SIGTERM" (or the
/// signal's own name) to standard error and exits with 128 plus the signal's number: someone
/// asked it to stop, so there is no bell and no pause. A signal ignored when the process
/// started stays ignored. `program` must outlive the process.
void stopCleanlyOnTermination(const char* program);

/// Holds SIGTERM, SIGINT and SIGHUP back while it lives, so that a step a stop must not cut in
/// two (starting a child and watching it) is done whole; a signal that came meanwhile is
/// handled when it goes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  /// The mask from before, for a child to start with.
  const sigset_t& previousMask() const { return previous_; }

 private:
  sigset_t previous_;
};

}  // namespace tobulletin
