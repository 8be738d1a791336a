#include "run/run_sequence.h"

#include <chrono>
#include <memory>
#include <new>

#include "input/configuration.h"
#include "input/directory_scan.h"
#include "input/drive_path.h"
#include "input/listing_command.h"
#include "input/player_loop.h"
#include "model/bulletin_config.h"
#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/bulletin_writer.h"
#include "output/colour_bulletin.h"
#include "output/console_channel.h"
#include "output/html_edition.h"
#include "output/json_edition.h"
#include "output/output_channel.h"
#include "output/plain_bulletin.h"
#include "output/silent_channel.h"
#include "platform/run_failure.h"

namespace tobulletin {
namespace {

constexpr std::string_view kTrapMessage =
    "Either the config file was not found or it is not set up properly! Fix it!";
// 73 ticks of the PC's 18.2 Hz clock.
constexpr std::chrono::milliseconds kTrapPause{4011};
constexpr std::string_view kPlayerDirectory = "users";

/// Either edition for the web or for scripts: the whole file's text for the read and ranked board.
using EditionWriter = std::string (*)(const PlayerTable& table, const TopTenTable& topTen);

class BulletinRun {
 public:
  BulletinRun(const Options& options, const ProcessSettings& process, PlatformServices& platform)
      : options_(options),
        process_(process),
        platform_(platform),
        console_(platform.console),
        progress_(options.quiet ? static_cast<PrintChannel&>(silent_) : console_) {}

  int runSequence() {
    // A quiet run shows nothing unless it fails, so it leaves the screen as it found it.
    if (!options_.quiet) platform_.console.clear();
    int status = 0;
    try {
      runSteps();
    } catch (const RunFailure& failure) {
      errorTrap(failure);
      status = 1;
    } catch (const std::bad_alloc&) {
      errorTrap(RunFailure("out of memory"));
      status = 1;
    }
    return endRun(status);
  }

 private:
  /// The job in its fixed order. Every failure throws and ends it.
  void runSteps() {
    config_ = readConfiguration(platform_.files, writtenConfigurationPath(options_.commandTail),
                                options_.drives);
    scanPlayerDirectory(platform_.files, platform_.interpreter,
                        commandInterpreter(process_.environment, process_.listingHelper), players_);
    platform_.files.changeDirectory(std::string(kPlayerDirectory));
    for (std::size_t n = 1; n <= players_.playerCount(); ++n)
      processPlayer(n, platform_.files, players_, topTen_, progress_);
    platform_.files.returnToStart();
    writeBulletin(config_.colourBulletinPath, "colour bulletin", writeColourBulletin);
    writeBulletin(config_.plainBulletinPath, "plain bulletin", writePlainBulletin);
    writeEdition(options_.htmlPath, "web edition", htmlEdition);
    writeEdition(options_.jsonPath, "script edition", jsonEdition);
  }

  /// The bulletin stays open in the run until it is complete, so that endRun can drop it when
  /// a failure cuts it short.
  void writeBulletin(const std::string& path, std::string_view kind, BulletinWriter write) {
    bulletin_ = openOutput(platform_.files, drivePath(path, options_.drives, kind), {kind, path});
    write(*bulletin_, players_, topTen_);
    closeOutput(*bulletin_);
    bulletin_.reset();
  }

  /// An edition is written only when the command line names its file, and is held open like a
  /// bulletin so that a failure drops it.
  void writeEdition(const std::string& path, std::string_view kind, EditionWriter edition) {
    if (path.empty()) return;
    bulletin_ = openHostOutput(platform_.files, path, kind);
    bulletin_->printText(edition(players_, topTen_));
    closeOutput(*bulletin_);
    bulletin_.reset();
  }

  /// The message first, where a terminal has always shown it, and the cause right under it.
  void errorTrap(const RunFailure& failure) {
    platform_.console.write("\a");
    platform_.console.write("\a");
    console_.printText(kTrapMessage);
    console_.endLine();
    platform_.console.diagnose("tobulletin: " + std::string(failure.what()));
    platform_.console.pauseForKey(kTrapPause);
  }

  /// Closes what is still open. A bulletin left open by a failure is dropped, so the earlier
  /// bulletin stays; a failure here is reported, not trapped again.
  int endRun(int status) {
    if (!bulletin_) return status;
    try {
      bulletin_->discard();
    } catch (const RunFailure& failure) {
      console_.endLine();
      console_.printText("Failure in endRun while closing a bulletin");
      console_.endLine();
      platform_.console.diagnose("tobulletin: " + std::string(failure.what()));
      return 1;
    }
    return status;
  }

  const Options& options_;
  const ProcessSettings& process_;
  PlatformServices& platform_;
  ConsoleChannel console_;
  SilentChannel silent_;
  PrintChannel& progress_;  // the progress lines: the console, or nowhere in a quiet run
  BulletinConfig config_;
  PlayerTable players_;
  TopTenTable topTen_{};
  std::unique_ptr<OutputChannel> bulletin_;
};

}  // namespace

int runSequence(const Options& options, const ProcessSettings& process,
                PlatformServices& platform) {
  return BulletinRun(options, process, platform).runSequence();
}

}  // namespace tobulletin
