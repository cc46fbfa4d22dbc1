// VIEWS and TABEDITOR: host entities seen through the views the gate's wrappers keep of them (block
// references, raster images, entities of classes the platform does not know), and the tab's editor
// that the gate's "EditFromTab" asks before an object chosen on the tab edits itself.
#pragma once

class IKrContext;
class IKrObjManager;

// Registers the commands and the tab editor's type.
void registerEntityViewsCommands(IKrContext* context, IKrObjManager* objects);
void unregisterEntityViewsCommands(IKrObjManager* objects);
