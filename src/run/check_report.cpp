#include "run/check_report.h"

#include "base/cp437.h"
#include "base/plain_text.h"
#include "base/run_failure.h"
#include "input/player_file.h"
#include "output/plain_bulletin.h"
#include "output/utf8_preview.h"

namespace tobulletin {
namespace {

std::string_view fate(const FileIdentity& identity) {
  if (identity.inPlace) return "would be written in place";
  return identity.exists ? "would be replaced" : "would be created";
}

}  // namespace

void requireWritableOutputs(const std::vector<PlannedOutput>& outputs) {
  for (const PlannedOutput& output : outputs)
    if (!output.identity.cannotWrite.empty()) throw RunFailure(output.identity.cannotWrite);
}

void printCheckReport(Console& console, const std::vector<PlannedOutput>& outputs,
                      const ExcludedPlayers& excluded, const PlayerTable& table,
                      const TopTenTable& topTen) {
  // Whole lines, never folded at 80 columns as the console's print rules would fold a long path.
  for (const PlannedOutput& output : outputs) {
    // The names come from the board's files, in its code page, and must not drive the sysop's
    // terminal: UTF-8, as the rows below, then plain text, which leaves no control byte.
    const FileName asWritten(output.file.kind, output.file.written);
    console.write(
        plainText(cp437ToUtf8(asWritten.described() + " -> " + output.identity.foundPath + ": ")) +
        std::string(fate(output.identity)) + "\n");
  }
  // A mistyped stem would leave its player ranked without a word; a run that writes files
  // stays silent on it, since the player may have left the board.
  for (const ExcludedPlayers::Exclusion& exclusion : excluded.exclusions())
    console.write(
        plainText(cp437ToUtf8("--exclude=" + exclusion.stem)) +
        (exclusion.matched ? " leaves out a player file of " : " matches no player file of ") +
        std::string(kPlayerDirectory) + "\n");
  console.write("\n");
  Utf8PreviewChannel rows(console, Utf8PreviewChannel::LineEnd::lineFeed);
  writePlainBulletin(rows, table, topTen);
}

}  // namespace tobulletin
