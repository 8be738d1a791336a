#include "run/run_sequence.h"

#include <chrono>
#include <memory>
#include <new>
#include <optional>

#include "base/program_name.h"
#include "base/run_failure.h"
#include "input/configuration.h"
#include "input/directory_scan.h"
#include "input/excluded_players.h"
#include "input/listing_command.h"
#include "input/player_file.h"
#include "model/bulletin_config.h"
#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/colour_bulletin.h"
#include "output/console_channel.h"
#include "output/html_edition.h"
#include "output/json_edition.h"
#include "output/output_channel.h"
#include "output/plain_bulletin.h"
#include "output/preview_screen.h"
#include "output/silent_channel.h"
#include "output/utf8_preview.h"
#include "run/check_report.h"
#include "run/empty_board.h"
#include "run/output_locks.h"
#include "run/output_plan.h"
#include "run/player_loop.h"

namespace tobulletin {
namespace {

constexpr std::string_view kTrapMessage =
    "Either the config file was not found or it is not set up properly! Fix it!";
constexpr std::string_view kUndroppedBulletin = "The unfinished bulletin could not be dropped";

class BulletinRun {
 public:
  BulletinRun(const Options& options, PlatformServices& platform)
      : options_(options),
        platform_(platform),
        console_(platform.console),
        atKeyboard_(sysopAtTheKeyboard(options.mode)),
        progress_(options.quiet || atKeyboard_ ? static_cast<PrintChannel&>(silent_) : console_),
        excluded_(options.excludedStems) {}

  /// The job in its fixed order: the board is read and ranked, then the run does what its mode
  /// asks with it. Every failure throws and ends it.
  void runSteps() {
    readBoard();
    actByMode();
    // Last, once the run has done its work, so that a failure keeps its one cause line.
    if (const auto warning = emptyBoardWarning(players_, excluded_))
      platform_.console.diagnose(causeLine(*warning));
  }

  /// The trap around a failure's cause where the run writes files: the bells and the message
  /// before it, where a terminal has always shown them, the pause after it. A run that writes
  /// nothing has the sysop at the keyboard, who needs the cause alone.
  void soundTrap() {
    if (atKeyboard_) return;
    platform_.console.write("\a");
    platform_.console.write("\a");
    console_.printText(kTrapMessage);
    console_.endLine();
  }
  void pauseInTrap() {
    if (!atKeyboard_) platform_.console.pauseForKey(kTrapPause);
  }

  /// Closes what is still open. A bulletin left open by a failure is dropped, so the earlier
  /// bulletin stays; a failure here is reported, not trapped again.
  int endRun(int status) {
    if (!bulletin_) return status;
    try {
      bulletin_->discard();
    } catch (const RunFailure& failure) {
      console_.endLine();
      console_.printText(kUndroppedBulletin);
      console_.endLine();
      platform_.console.diagnose(causeLine(failure.what()));
      return 1;
    }
    return status;
  }

 private:
  /// What the mode asks of the read and ranked board.
  void actByMode() {
    switch (options_.mode) {
      case RunMode::previewColour:
        return previewBulletin(PlannedOutput::Kind::colourBulletin);
      case RunMode::previewPlain:
        return previewBulletin(PlannedOutput::Kind::plainBulletin);
      case RunMode::check:
        return reportCheck(plannedOutputs());
      case RunMode::replace:
        return writeOutputs(plannedOutputs());
    }
  }

  /// The configuration, the listing of the player directory, then every player, ranked.
  void readBoard() {
    config_ = readConfiguration(platform_.files, writtenConfigurationPath(options_.commandTail),
                                options_.drives, options_.directory);
    platform_.lockBoard();
    scanPlayerDirectory(platform_.files, platform_.interpreter,
                        commandInterpreter(platform_.environment, platform_.listingHelper),
                        players_, excluded_);
    readPlayers(platform_.files, players_, topTen_, progress_);
  }

  /// Every file to write, found before any is written, so that no output destroys another.
  std::vector<PlannedOutput> plannedOutputs() { return planOutputs(platform_.files, namedFiles()); }

  NamedFiles namedFiles() const {
    return {writtenConfigurationPath(options_.commandTail),
            config_.colourBulletinPath,
            config_.plainBulletinPath,
            options_.editions,
            options_.drives,
            kPlayerDirectory};
  }

  /// Every output, its directories locked from before the first is written until the last is
  /// in place, so that the bulletins a board lists come from one run.
  void writeOutputs(const std::vector<PlannedOutput>& outputs) {
    const OutputLocks locks = lockOutputDirectories(platform_.files, outputs);
    for (const PlannedOutput& output : outputs) writeOutput(output);
  }

  /// Each file stays open in the run until it is complete, so that endRun can drop it when a
  /// failure cuts it short.
  void writeOutput(const PlannedOutput& output) {
    bulletin_ = openOutput(platform_.files, output.hostPath, output.file, output.lookup);
    printOutput(output, *bulletin_);
    bulletin_->close();
    bulletin_.reset();
  }

  /// The whole text of `output` for the read and ranked board.
  void printOutput(const PlannedOutput& output, PrintChannel& channel) const {
    switch (output.kind) {
      case PlannedOutput::Kind::colourBulletin:
        return writeColourBulletin(channel, players_, topTen_);
      case PlannedOutput::Kind::plainBulletin:
        return writePlainBulletin(channel, players_, topTen_);
      case PlannedOutput::Kind::edition:
        return printEdition(output.edition, channel);
    }
  }

  void printEdition(Edition edition, PrintChannel& channel) const {
    switch (edition) {
      case Edition::html:
        return channel.printText(htmlEdition(players_, topTen_));
      case Edition::json:
        return channel.printText(jsonEdition(players_, topTen_));
    }
  }

  /// The chosen bulletin on the sysop's terminal; no file is resolved or written. The colour
  /// bulletin goes as the screen it draws, so it reads the same on any terminal and in a pager.
  void previewBulletin(PlannedOutput::Kind kind) {
    if (!options_.quiet) platform_.console.clear();
    if (kind == PlannedOutput::Kind::plainBulletin) {
      Utf8PreviewChannel preview(platform_.console, Utf8PreviewChannel::LineEnd::asWritten);
      return writePlainBulletin(preview, players_, topTen_);
    }
    PreviewScreen screen;
    writeColourBulletin(screen, players_, topTen_);
    platform_.console.write(screen.text());
  }

  /// Where a run would write, once all but the writing has gone well.
  void reportCheck(const std::vector<PlannedOutput>& outputs) {
    requireWritableOutputs(outputs);
    printCheckReport(platform_.console, outputs, excluded_, players_, topTen_);
  }

  const Options& options_;
  PlatformServices& platform_;
  ConsoleChannel console_;
  bool atKeyboard_;
  SilentChannel silent_;
  PrintChannel& progress_;    // the progress lines: the console, or nowhere in a quiet run
  ExcludedPlayers excluded_;  // which of them the listing named, once it is read
  BulletinConfig config_;
  PlayerTable players_;
  TopTenTable topTen_{};
  std::unique_ptr<OutputChannel> bulletin_;
};

/// The failure's cause line, inside the trap once the run is under way.
void reportFailure(const RunFailure& failure, Console& console, BulletinRun* run) {
  if (run) run->soundTrap();
  console.diagnose(causeLine(failure.what()));
  if (run) run->pauseInTrap();
}

}  // namespace

int runSequence(const Options& options, PlatformServices& platform) {
  std::optional<BulletinRun> run;  // the trap is armed once the run exists
  int status = 0;
  try {
    // A quiet run shows nothing unless it fails, so it leaves the screen as it found it.
    if (!options.quiet && !sysopAtTheKeyboard(options.mode)) platform.console.clear();
    run.emplace(options, platform);
    run->runSteps();
  } catch (const RunFailure& failure) {
    reportFailure(failure, platform.console, run ? &*run : nullptr);
    status = 1;
  } catch (const std::bad_alloc&) {
    reportFailure(RunFailure("out of memory"), platform.console, run ? &*run : nullptr);
    status = 1;
  }
  return run ? run->endRun(status) : status;
}

}  // namespace tobulletin
