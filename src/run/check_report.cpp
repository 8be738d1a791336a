#include "run/check_report.h"

#include "output/plain_bulletin.h"
#include "output/utf8_preview.h"
#include "platform/files/path_failure.h"
#include "platform/run_failure.h"
#include "platform/terminal/plain_text.h"

namespace tobulletin {
namespace {

std::string_view fate(const FileIdentity& identity) {
  if (identity.inPlace) return "would be written in place";
  return identity.exists ? "would be replaced" : "would be created";
}

}  // namespace

void requireWritableOutputs(const std::vector<PlannedOutput>& outputs) {
  for (const PlannedOutput& output : outputs) {
    const FileIdentity& identity = output.identity;
    if (identity.writeError == 0) continue;
    const std::string named = std::string(output.kindName) + " " + output.label;
    if (identity.inPlace) failWithSystemError("cannot write", named, identity.writeError);
    failOnPath("cannot create", named, identity.writeError,
               {PathBlame::Kind::writingInDirectory, identity.directoryShown, {}});
  }
}

void printCheckReport(Console& console, const std::vector<PlannedOutput>& outputs,
                      const PlayerTable& table, const TopTenTable& topTen) {
  // Whole lines, never folded at 80 columns as the console's print rules would fold a long path.
  for (const PlannedOutput& output : outputs) {
    // The names come from the board's files, and must not drive the sysop's terminal.
    console.write(plainText(std::string(output.kindName) + " " + output.written + " -> " +
                            output.identity.shownPath + ": ") +
                  std::string(fate(output.identity)) + "\r\n");
  }
  console.write("\r\n");
  // The players' names are in the board's code page; the sysop reads them on a UTF-8 terminal.
  Utf8PreviewChannel rows(console);
  writePlainBulletin(rows, table, topTen);
}

}  // namespace tobulletin
