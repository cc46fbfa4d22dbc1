// The sample's platform commands over the native gate's user-interface services: SHOWTB (a product
// toolbar shown or hidden by name), TBSTATE (the host's toolbars and their buttons, as the host's
// automation model has them), ADDBUTTON (a button that runs a platform command, added through the
// platform's "vqAddToolbarButton" command line, which the sample answers in the host's toolbars),
// ZOOMTO (the view framed on objects) and EDITTAB (an object edited from the tab).
#pragma once

class IKrContext;

void registerUiServicesCommands(IKrContext* context);
