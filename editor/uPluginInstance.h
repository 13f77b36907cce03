// The plug-in as the host creates it: createEffectInstance builds the engine with this editor.
#pragma once

#include "engine/uEditorLink.h"

// The factory createEffectInstance hands the engine: a new uEditor, placed in the engine's editor
// field. An engine built another way (a subclass) passes it to have the plug-in's own editor.
TEditorLink* makePluginEditor(APlugin* plugin);
