/*
 * Joins the parts of a file's name, dropping an empty part together with its blank or brackets.
 */
#include "base/file_name.h"

namespace tobulletin {

std::string FileName::described() const {
  std::string text(kind);
  if (!written.empty()) text += ' ' + written;
  if (!host.empty()) text += " (" + host + ")";
  return text;
}

}  // namespace tobulletin
