// Which host objects count as the user's entities (the native gate's kind tests and the host
// reactor's database events ask).
#pragma once

class AcDbObject;

// Whether an object counts as a user-visible entity: entities except block markers, and block
// references to dynamic blocks or to blocks whose name starts with neither '_' nor '*'.
bool KrIsUserEntity(const AcDbObject* object);
// Whether an object is a block reference, a text, a multiline text or a raster image.
bool krsIsBlockTextOrImage(const AcDbObject* object);
