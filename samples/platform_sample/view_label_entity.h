// VIEWLABEL: the sample's platform type that draws per viewport (a label whose text keeps its size on
// the paper and names the viewport it shows in) and masks what lies below its ring; registered at
// KRSInit and taken back at KRSUnInit.
#pragma once

class IKrContext;
class IKrObjManager;

void registerViewLabelEntity(IKrContext* context, IKrObjManager* objects);
void unregisterViewLabelEntity(IKrObjManager* objects);
