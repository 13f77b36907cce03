// The open and save selectors on the kit's file selector, with the extension and replace checks.
#include "platform/uFileSelect.h"

#include "platform/uDialogs.h"
#include "platform/uText.h"

#include "gui/cfileselector.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

using VSTGUI::CFileExtension;
using VSTGUI::CNewFileSelector;

namespace {

// The longest path that still leaves room for the final zero, 255 bytes.
constexpr std::size_t kMaxPath = TEXT_BUFFER_SIZE - 1;

// Runs the selector for one file; nothing when cancelled, when not exactly one file was chosen
// or when the path does not fit a buffer.
std::optional<std::string> runForOneFile(CNewFileSelector* selector) {
    selector->setAllowMultiFileSelection(false);
    std::optional<std::string> path;
    // The selection is looked at only after runModal has reported a choice. The path is copied out
    // here because the selector is given up on the next line and must not be used afterwards.
    if (selector->runModal() && selector->getNumSelectedFiles() == 1) path = selector->getSelectedFile(0);
    selector->forget();
    // A path that is too long is dropped instead of cut, since a cut path would name a different
    // file.
    if (path && path->size() > kMaxPath) path.reset();
    return path;
}

void setCommon(CNewFileSelector* selector, const char* title, const char* initialDir) {
    if (title != nullptr) selector->setTitle(title);
    if (initialDir != nullptr) selector->setInitialDirectory(initialDir);
}

// The four-character extension (".bnd") that defaultName forces, or empty.
std::string forcedExtension(const char* defaultName) {
    // The search takes the first dot, and the length of 4 counts that dot. "Init.bnd" gives
    // ".bnd", while "Init.bank" and "My.Init.bnd" give nothing, so the chosen name is then left as
    // it is.
    if (defaultName == nullptr) return {};
    const char* dot = std::strchr(defaultName, '.');
    return dot != nullptr && std::strlen(dot) == 4 ? std::string(dot) : std::string();
}

// True for a folder as well as a file. When stat fails for whatever reason, the path counts as not
// existing.
bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The question shows only the name after the last '/'. result starts as 2, the Cancel answer, so
// replacing needs an explicit OK.
bool userAllowsReplacing(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Sized for a name of up to 255 bytes put into the format, so the question is not cut.
    char question[TEXT_BUFFER_SIZE + sizeof REPLACE_QUESTION_FORMAT];
    std::snprintf(question, sizeof question, REPLACE_QUESTION_FORMAT, name.c_str());
    int result = 2;
    runMessageWindowCancel(DIALOG_TITLE, question, &result);
    return result == 1;
}

// Taking the array by reference fixes its size at compile time. Texts above 255 bytes are cut at a
// whole character.
void copyIn(char (&buffer)[TEXT_BUFFER_SIZE], const std::string& text) {
    copyText(buffer, text.c_str());
}

} // namespace

void fileSelectLoadDir(const char* title, const char* initialDir, const char*, const char* filter,
                       const char*, char* folderOut, char* pathOut) {
    CNewFileSelector* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
    if (selector == nullptr) return;
    setCommon(selector, title, initialDir);
    // Each '.' starts an extension that runs to the next ';' or the end.
    for (const char* p = filter != nullptr ? std::strchr(filter, '.') : nullptr; p != nullptr;
         p = std::strchr(p + 1, '.')) {
        // "*.bnd;*.fxb" gives "bnd" and then "fxb". Each pass sets the default again, which is why
        // the last extension ends up as the default.
        const std::string ext(p + 1, std::strcspn(p + 1, ";"));
        const CFileExtension extension(ext, ext);
        selector->addFileExtension(extension);
        selector->setDefaultExtension(extension);
    }
    const std::optional<std::string> path = runForOneFile(selector);
    // Leaving here, before the first copy, is what keeps both outputs unchanged after a cancel.
    if (!path || pathOut == nullptr) return;
    copyText(pathOut, path->c_str());
    if (path->empty() || folderOut == nullptr) return;
    copyText(folderOut, path->c_str());
    // The zero goes behind the slash, so "/Banks/Lead.bnd" gives the folder "/Banks/".
    if (char* slash = std::strrchr(folderOut, '/')) slash[1] = 0;
}

void fileSelectSaveDir(const char* title, const char* initialDir, const char*, const char* defaultName,
                       char* folderOut, char* pathOut) {
    CNewFileSelector* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    if (selector == nullptr) return;
    setCommon(selector, title, initialDir);
    if (defaultName != nullptr) selector->setDefaultSaveName(defaultName);
    const std::optional<std::string> choice = runForOneFile(selector);
    if (!choice || pathOut == nullptr) return;

    const std::string& chosen = *choice;
    std::string path = chosen;
    if (const std::string ext = forcedExtension(defaultName); !ext.empty() && !path.empty()) {
        // The search for a dot starts at the file name, so that a dot in a folder name is not
        // taken for the extension. The name is cut at its first dot: with ".bnd" forced,
        // "/My.Banks/Lead.v2.fxb" becomes "/My.Banks/Lead.bnd".
        const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
        const std::size_t dot = path.find('.', nameStart);
        path = (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
        // A forced name that no longer fits, or replaces another file against the user's wish,
        // counts as a cancel.
        if (path.size() > kMaxPath) return;
        // The question is asked only when the forced name differs from the one picked in the
        // selector. It comes before the outputs are written, so a refusal leaves them alone.
        if (path != chosen && fileExists(path) && !userAllowsReplacing(path)) return;
    }
    copyText(pathOut, path.c_str());
    if (path.empty() || folderOut == nullptr) return;
    copyText(folderOut, path.c_str());
    // Here the slash itself is overwritten, unlike in fileSelectLoadDir: "/Banks/Lead.bnd" gives
    // "/Banks".
    if (char* slash = std::strrchr(folderOut, '/')) *slash = 0;
}

void fileSelectLoadDirString(const std::string& title, const std::string& initialDir,
                             const std::string& buttonText, const std::string& filter, std::string& ignored,
                             std::string& folderOut, std::string& pathOut) {
    char t[TEXT_BUFFER_SIZE], dir[TEXT_BUFFER_SIZE], button[TEXT_BUFFER_SIZE], f[TEXT_BUFFER_SIZE];
    char fifth[TEXT_BUFFER_SIZE], folder[TEXT_BUFFER_SIZE], path[TEXT_BUFFER_SIZE];
    copyIn(t, title), copyIn(dir, initialDir), copyIn(button, buttonText), copyIn(f, filter);
    // The current output texts are copied in first, because a cancelled call leaves the buffers
    // alone and they are copied back either way.
    copyIn(fifth, ignored), copyIn(folder, folderOut), copyIn(path, pathOut);
    fileSelectLoadDir(t, dir, button, f, fifth, folder, path);
    ignored = fifth, folderOut = folder, pathOut = path;
}

void fileSelectSaveDirString(const std::string& title, const std::string& initialDir,
                             const std::string& buttonText, const std::string& defaultName,
                             std::string& folderOut, std::string& pathOut) {
    char t[TEXT_BUFFER_SIZE], dir[TEXT_BUFFER_SIZE], button[TEXT_BUFFER_SIZE], name[TEXT_BUFFER_SIZE];
    char folder[TEXT_BUFFER_SIZE], path[TEXT_BUFFER_SIZE];
    copyIn(t, title), copyIn(dir, initialDir), copyIn(button, buttonText), copyIn(name, defaultName);
    // As in the load version, the buffers must hold the old texts before the call, or a cancel
    // would return uninitialised memory.
    copyIn(folder, folderOut), copyIn(path, pathOut);
    fileSelectSaveDir(t, dir, button, name, folder, path);
    folderOut = folder, pathOut = path;
}

void fileSelectLoad(const char*, char*, char*, char*) {}

void upperCase(char* text) {
    if (text == nullptr) return;
    // Bytes outside a..z stay as they are, including those of multi-byte UTF-8 characters.
    for (char* p = text; *p != 0; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

void safeName(char* name) {
    if (name == nullptr) return;
    // The final zero is itself below 32, so the loop stops there and never reads past a shorter
    // name. A name of 28 or more accepted bytes needs a buffer of at least 29 bytes for the zero
    // written after the loop.
    for (int i = 0; i < 28; ++i) {
        if (static_cast<signed char>(name[i]) < 32) {
            name[i] = 0;
            return;
        }
    }
    name[28] = 0;
}

void getFileNameNoExtension(const char* path, char* out) {
    if (out == nullptr) return;
    out[0] = 0;
    if (path == nullptr) return;
    // The extension goes first, then the folder: "/Banks/Lead.bnd" becomes "/Banks/Lead" and then
    // "Lead". A backslash counts as a separator only when no '/' is left.
    std::string_view rest(path);
    if (const std::size_t dot = rest.rfind('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
    std::size_t sep = rest.rfind('/');
    if (sep == std::string_view::npos) sep = rest.rfind('\\');
    if (sep != std::string_view::npos) rest = rest.substr(sep + 1);
    const std::size_t n = utf8CutLength(rest.data(), rest.size(), 254);
    std::memmove(out, rest.data(), n);
    out[n] = 0;
}

void stripAllButNum(char* text) {
    if (text == nullptr) return;
    // out never gets ahead of p, so writing into the text being read is sound. "-12.5 dB" becomes
    // "-12.5".
    char* out = text;
    for (const char* p = text; *p != 0; ++p)
        if ((*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == '.') *out++ = *p;
    *out = 0;
}
