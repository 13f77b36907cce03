// The plug-in as the host creates it: the engine with this editor, the one place that joins them.
#include "editor/uPluginInstance.h"

#include "editor/uEditor.h"
#include "engine/uPlugin.h"

TEditorLink* makePluginEditor(APlugin* plugin) {
    auto* editor = new uEditor(plugin);
    plugin->setEditor(editor);
    return editor;
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new APlugin(audioMaster, &makePluginEditor);
}

uEditor* APlugin::getPluginEditor() {
    return static_cast<uEditor*>(pluginEditor);
}
