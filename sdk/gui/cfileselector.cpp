// The open and save selectors: their settings, and the choice the installed file chooser makes.
#include "gui/cfileselector.h"

#include <atomic>
#include <cstdio>

namespace VSTGUI {

namespace {

class CancellingChooser final : public IFileChooser {
  public:
    std::vector<std::string> chooseFiles(const CNewFileSelector& selector) override {
        std::fprintf(stderr, "file selector \"%s\": no display, cancelled\n", selector.getTitle().c_str());
        return {};
    }
};

// Stands in wherever gChooser is null, so neither runModal nor a caller of setChooser has to
// handle a null chooser.
CancellingChooser gDefaultChooser;
// Not owned: nothing here deletes an installed chooser, so it must outlive its time in this slot.
std::atomic<IFileChooser*> gChooser{nullptr};

} // namespace

CFileExtension::CFileExtension(const std::string& description, const std::string& extension,
                               const std::string& mimeType, int32_t macType, const std::string& uti)
    : description(description), extension(extension), mimeType(mimeType), uti(uti), macType(macType) {}

// The description is not compared, so two extensions that differ only in that text are equal.
bool CFileExtension::operator==(const CFileExtension& other) const {
    return extension == other.extension && mimeType == other.mimeType && uti == other.uti &&
           macType == other.macType;
}

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) {
    return new CNewFileSelector(parent, style);
}

void CNewFileSelector::setTitle(const std::string& t) {
    title = t;
}
void CNewFileSelector::setInitialDirectory(const std::string& path) {
    initialDirectory = path;
}
void CNewFileSelector::setDefaultSaveName(const std::string& name) {
    defaultSaveName = name;
}
void CNewFileSelector::setDefaultExtension(const CFileExtension& extension) {
    // Assigning a one-element list replaces an earlier default, which keeps the vector at zero or
    // one entry.
    defaultExtension = {extension};
}
void CNewFileSelector::setAllowMultiFileSelection(bool state) {
    allowMultiFileSelection = state;
}
void CNewFileSelector::addFileExtension(const CFileExtension& extension) {
    extensions.push_back(extension);
}

const CFileExtension* CNewFileSelector::getDefaultExtension() const {
    return defaultExtension.empty() ? nullptr : &defaultExtension.front();
}

bool CNewFileSelector::runModal() {
    // Loaded once, so a setChooser call on another thread cannot change the pointer between the
    // null test and the call.
    IFileChooser* chooser = gChooser.load();
    // The result replaces that of the previous run, so cancelling a second run also drops the
    // files chosen in the first.
    selected = (chooser != nullptr ? chooser : &gDefaultChooser)->chooseFiles(*this);
    return !selected.empty();
}

// The pointer refers to the selector's own string, so copy the path before the next runModal or
// the last forget.
const char* CNewFileSelector::getSelectedFile(uint32_t index) const {
    return index < selected.size() ? selected[index].c_str() : nullptr;
}

void CNewFileSelector::forget() {
    if (--references == 0) delete this;
}

IFileChooser* CNewFileSelector::setChooser(IFileChooser* chooser) {
    // The returned chooser can be passed back to undo the change. The first call returns
    // gDefaultChooser, and reinstalling that behaves like null.
    IFileChooser* previous = gChooser.exchange(chooser);
    return previous != nullptr ? previous : &gDefaultChooser;
}

} // namespace VSTGUI
