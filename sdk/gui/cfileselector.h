// Modal open and save file selectors.
//
// There is no window system here: an IFileChooser stands in for the user and returns the chosen
// paths (none for Cancel). The default chooser writes the selector's title to standard error and
// cancels; tests install a scripted one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;

class CFileExtension {
  public:
    CFileExtension(const std::string& description, const std::string& extension,
                   const std::string& mimeType = "", int32_t macType = 0, const std::string& uti = "");

    const std::string& getDescription() const { return description; }
    const std::string& getExtension() const { return extension; }
    const std::string& getMimeType() const { return mimeType; }
    const std::string& getUTI() const { return uti; }
    int32_t getMacType() const { return macType; }

    bool operator==(const CFileExtension& other) const;

  private:
    std::string description;
    std::string extension;
    std::string mimeType;
    std::string uti;
    int32_t macType;
};

class CNewFileSelector;

class IFileChooser {
  public:
    virtual ~IFileChooser() = default;
    // The paths the user chose in this selector; empty for Cancel.
    virtual std::vector<std::string> chooseFiles(const CNewFileSelector& selector) = 0;
};

// Reference counted: a new selector holds one reference; forget() of the last one deletes it.
class CNewFileSelector {
  public:
    enum Style { kSelectFile, kSelectSaveFile, kSelectDirectory };

    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

    void setTitle(const std::string& title);
    void setInitialDirectory(const std::string& path);
    void setDefaultSaveName(const std::string& name);
    void setDefaultExtension(const CFileExtension& extension);
    void setAllowMultiFileSelection(bool state);
    void addFileExtension(const CFileExtension& extension);

    // Asks the chooser; true when at least one file was chosen.
    bool runModal();
    uint32_t getNumSelectedFiles() const { return static_cast<uint32_t>(selected.size()); }
    // Null when index is out of range.
    const char* getSelectedFile(uint32_t index) const;

    Style getStyle() const { return style; }
    CFrame* getParentFrame() const { return frame; }
    const std::string& getTitle() const { return title; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    const CFileExtension* getDefaultExtension() const;
    const std::vector<CFileExtension>& getExtensions() const { return extensions; }
    bool getAllowMultiFileSelection() const { return allowMultiFileSelection; }

    void remember() { ++references; }
    void forget();
    int32_t getNbReference() const { return references; }

    // Installs the chooser for every later selector (null restores the default); returns the previous.
    static IFileChooser* setChooser(IFileChooser* chooser);

  private:
    CNewFileSelector(CFrame* parent, Style style) : frame(parent), style(style) {}
    ~CNewFileSelector() = default;

    CFrame* frame;
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<CFileExtension> extensions;
    std::vector<CFileExtension> defaultExtension; // zero or one
    bool allowMultiFileSelection = false;
    std::vector<std::string> selected;
    int32_t references = 1;
};

} // namespace VSTGUI
