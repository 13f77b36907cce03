// Opening a document with the desktop's default application for its type.
//
// The document goes to the opener program as one element of an argument vector; no shell ever
// reads it, so blanks, quotes and ';' in a name stay part of the name. The program is started
// without waiting for it: a short-lived intermediate process starts it in a session of its own and
// leaves at once, the caller reaps the intermediate, and init adopts the program.
//
// Tests install a recording launcher, which sees the argument vector and starts nothing.
#pragma once

#include <string>
#include <vector>

namespace appkit {

// The desktop's program that opens a file with the default application for its type.
inline constexpr char DOCUMENT_OPENER[] = "xdg-open";

class DocumentLauncher {
  public:
    virtual ~DocumentLauncher() = default;
    // Starts argv[0] (a path, or a name looked up in the absolute folders of PATH) with the rest
    // as its arguments, without a shell and without waiting for it; false when nothing started.
    virtual bool launch(const std::vector<std::string>& argv) = 0;
};

// The launcher that starts real processes.
DocumentLauncher& systemDocumentLauncher();
// Installs the launcher for every later document (null restores the system one); returns the
// previous one.
DocumentLauncher* setDocumentLauncher(DocumentLauncher* launcher);

// Opens a regular file that opens for reading, named by any path (made absolute first, so it can
// never read as an option); anything else opens nothing. True when the opener was started.
bool openDocument(const std::string& path);

} // namespace appkit
